#pragma once

#include "browser/HiddenBrowser.h"

class MainCore;

// The secondary browser window: serves the secondary job slot of the 360 and Sogou sources.
class TForm9 : public HiddenBrowser {
    Q_OBJECT
public:
    TForm9(MainCore& core, QWebEngineProfile* profile, QObject* parent = nullptr);

    static QSize browserClientSize() { return {1750, 1143}; }

    void Chromium1LoadEnd(const QString& frameKey) override;

protected:
    void handlePageMessage(const QString& name, const QStringList& args) override;

private:

    MainCore& m_core;
};
