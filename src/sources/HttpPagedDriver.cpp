#include "sources/HttpPagedDriver.h"

#include "net/HttpTextFetch.h"

#include <QJsonDocument>
#include <QJsonObject>

QString HttpPagedDriver::fetchPageText(HttpClient& client, const QString& url, QString* failure) {
    constexpr int Attempts = 2;
    return httpGetText(client, url, Attempts, failure);
}

QJsonObject HttpPagedDriver::parseAnswer(const QString& text, bool* unreadable) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (unreadable)
        *unreadable = !text.isEmpty() && !document.isObject();
    return document.object();
}

QString HttpPagedDriver::unreadableAnswerReason() {
    return QStringLiteral("服务返回的内容无法解析");
}

void HttpPagedDriver::offerPoint(const Job& job, const PointRecord& record) {
    m_context.offerRecord(job, record);
}
