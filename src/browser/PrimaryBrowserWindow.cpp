#include "browser/PrimaryBrowserWindow.h"

#include "browser/RequestCaptureHook.h"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

PrimaryBrowserWindow::PrimaryBrowserWindow(QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(SlotRole::Primary, profile, browserClientSize(), parent),
      m_requestHook(new RequestCaptureHook(this)) {
    page()->setUrlRequestInterceptor(m_requestHook);
}

PrimaryBrowserWindow::~PrimaryBrowserWindow() {
    page()->setUrlRequestInterceptor(nullptr);
}

void PrimaryBrowserWindow::clearCookies() {
    page()->profile()->cookieStore()->deleteAllCookies();
}
