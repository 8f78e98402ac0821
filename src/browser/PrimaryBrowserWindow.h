#pragma once

#include "browser/HiddenBrowser.h"

class RequestCaptureHook;

// The primary browser window: serves the primary job slot of every browser-driven source.
// Its request hook sees every request of its pages.
class PrimaryBrowserWindow : public HiddenBrowser {
    Q_OBJECT
public:
    explicit PrimaryBrowserWindow(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~PrimaryBrowserWindow() override;

    static QSize browserClientSize() { return {1117, 642}; }

    // Deletes every cookie of every site in the browser's cookie store.
    void clearCookies();
    RequestCaptureHook& requestHook() { return *m_requestHook; }

private:
    RequestCaptureHook* m_requestHook;
};
