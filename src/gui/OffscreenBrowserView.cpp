#include "gui/OffscreenBrowserView.h"

#include "browser/HiddenBrowser.h"

#include <QWebEngineView>

std::unique_ptr<QWebEngineView> offscreenBrowserView(HiddenBrowser& browser) {
    auto view = std::make_unique<QWebEngineView>();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    // A view left over never keeps the program alive; only the main window decides that.
    view->setAttribute(Qt::WA_QuitOnClose, false);
    view->setPage(browser.page());
    view->resize(browser.clientSize());
    view->show();
    return view;
}
