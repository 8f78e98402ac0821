#include "sources/HttpPagedDriver.h"

#include "net/HttpTextFetch.h"

QString HttpPagedDriver::fetchPageText(HttpClient& client, const QString& url, QString* failure) {
    constexpr int Attempts = 2;
    return httpGetText(client, url, Attempts, failure);
}

void HttpPagedDriver::offerPoint(const Job& job, const PointRecord& record) {
    m_context.offerRecord(job, record);
}
