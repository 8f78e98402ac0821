#pragma once

#include <QString>

class BrowserSlot;

// The scripts the browser windows run in a frame when it finishes loading.
namespace FrameScripts {

// Keeps the page's own `$` in the global `aaa`, so that a driver that later injects the
// script library can hand `$` back to the page.
QString keepPageDollar();

// Makes the page's alert boxes do nothing.
QString silenceAlerts();

// Reads the script library afresh and runs it in the frame; a missing library skips this
// injection only.
void injectLibrary(BrowserSlot& browser, const QString& frameKey, const QString& scriptFolder);

} // namespace FrameScripts
