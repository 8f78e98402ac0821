#include "browser/LocalSchemeHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

// The scheme is registered with host syntax, so the browser reads local:///dir/file as host
// "dir" and path "/file"; the host is put back in front of the path.
QString LocalSchemeHandler::filePathOf(const QUrl& url) {
    const QString host = url.host();
    const QString path = url.path();
    if (host.isEmpty() || host == u"localhost")
        return path;
    return QLatin1Char('/') + host + path;
}

void LocalSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString path = filePathOf(job->requestUrl());
    if (!QFileInfo(path).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QByteArray mime = QMimeDatabase().mimeTypeForFile(path).name().toUtf8();
    job->reply(mime, file);
}
