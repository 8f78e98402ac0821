#pragma once

#include "browser/HiddenBrowser.h"

// The primary browser window: serves the primary job slot of every browser-driven source.
class PrimaryBrowserWindow : public HiddenBrowser {
    Q_OBJECT
public:
    explicit PrimaryBrowserWindow(QWebEngineProfile* profile, QObject* parent = nullptr);

    static QSize browserClientSize() { return {1117, 642}; }

    // Deletes every cookie of every site in the browser's cookie store.
    void clearCookies();
};
