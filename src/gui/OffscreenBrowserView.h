#pragma once

#include <memory>

class HiddenBrowser;
class QWebEngineView;

// Gives a hidden browser window's page its browser area: a view that is laid out at the window's
// size but never put on screen, so pages see their size and keep their timers running as in a
// visible window. The view must go before the page does.
std::unique_ptr<QWebEngineView> offscreenBrowserView(HiddenBrowser& browser);
