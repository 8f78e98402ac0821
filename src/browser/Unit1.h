#pragma once

#include "browser/HiddenBrowser.h"

class MainCore;
class RequestCaptureHook;

// The primary browser window: serves the primary job slot of every browser-driven source.
class TForm1 : public HiddenBrowser {
    Q_OBJECT
public:
    TForm1(MainCore& core, QWebEngineProfile* profile, QObject* parent = nullptr);
    ~TForm1() override;

    static QSize browserClientSize() { return {1117, 642}; }

    // Deletes every cookie of every site in the browser's cookie store.
    void ClearCookies();
    // The hook that sees every request of this window's pages (Baidu request capture).
    RequestCaptureHook& requestHook() { return *m_requestHook; }

    void Chromium1LoadEnd(const QString& frameKey) override;

protected:
    void handlePageMessage(const QString& name, const QStringList& args) override;

private:

    MainCore& m_core;
    RequestCaptureHook* m_requestHook;
};
