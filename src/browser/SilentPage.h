#pragma once

#include <QWebEnginePage>

// A page that never stops for the user: JavaScript dialogs are claimed and dismissed without
// being shown, certificate errors refuse the load (a service page must come from the host it
// names), and console output is dropped. The hidden browser windows run every page in one of
// these.
class SilentPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SilentPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // The browser's description of the last certificate it refused; the failed load that
    // follows names only the error code.
    QString lastCertificateError() const { return m_lastCertificateError; }

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    QString m_lastCertificateError;
};
