#include "sources/HttpPagedDriver.h"

#include "net/HttpTextFetch.h"

#include <QJsonDocument>
#include <QJsonObject>

QString HttpPagedDriver::fetchPageText(HttpClient& client, const QString& url) {
    constexpr int Attempts = 2;
    return httpGetText(client, url, Attempts);
}

QJsonObject HttpPagedDriver::parseAnswer(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void HttpPagedDriver::offerPoint(const Job& job, const PointRecord& record) {
    m_context.offerRecord(job, record);
}
