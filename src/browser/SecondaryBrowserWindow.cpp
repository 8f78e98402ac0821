#include "browser/SecondaryBrowserWindow.h"

#include "browser/FrameScripts.h"

SecondaryBrowserWindow::SecondaryBrowserWindow(const QString& scriptFolder,
                                               QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(SlotRole::Secondary, profile, browserClientSize(), parent),
      m_scriptFolder(scriptFolder) {}

// The run reacts first (its load ends raise the primary slot's step, not the secondary one's).
void SecondaryBrowserWindow::onFrameLoaded(const QString& frameKey) {
    HiddenBrowser::onFrameLoaded(frameKey);
    FrameScripts::injectLibrary(*this, frameKey, m_scriptFolder);
    executeScriptInFrame(frameKey, FrameScripts::silenceAlerts());
}
