#pragma once

#include "browser/HiddenBrowser.h"

// The secondary browser window: serves the secondary job slot of the sources that work with
// two windows. Every frame of its pages gets the script library and silent alerts.
class SecondaryBrowserWindow : public HiddenBrowser {
    Q_OBJECT
public:
    SecondaryBrowserWindow(const QString& scriptFolder, QWebEngineProfile* profile,
                           QObject* parent = nullptr);

    static QSize browserClientSize() { return {1750, 1143}; }

    void onFrameLoaded(const QString& frameKey) override;

private:
    QString m_scriptFolder;
};
