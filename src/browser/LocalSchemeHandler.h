#pragma once

#include <QWebEngineUrlSchemeHandler>

// Serves addresses of the "local" scheme from the local file system: local:///dir/file.html
// (or local://localhost/dir/file.html) answers with the file /dir/file.html.
class LocalSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    static QByteArray schemeName() { return QByteArrayLiteral("local"); }
    // The file an address of the scheme stands for.
    static QString filePathOf(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
