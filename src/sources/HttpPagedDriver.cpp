#include "sources/HttpPagedDriver.h"

#include "net/HttpClient.h"
#include "net/HttpTextFetch.h"

void HttpPagedDriver::prepareClient(HttpClient& client) const {
    client.setReadTimeoutMs(serviceReadTimeoutMs());
    client.setAbortFlag(&m_workers.abortFlag());
    // A stop or a signal ends the run: its page on the way is of no use any more.
    client.setAbortCheck([this] { return !m_context.isRunning(); });
    client.setMaxBodyBytes(HttpClient::kServiceMaxBodyBytes);
}

QString HttpPagedDriver::fetchPageText(HttpClient& client, const QString& url, QString* failure) {
    constexpr int Attempts = 2;
    return httpGetText(client, url, Attempts, failure);
}

void HttpPagedDriver::offerPoint(const Job& job, const PointRecord& record) {
    m_context.offerRecord(job, record);
}

void HttpPagedDriver::reportFailure(const QString& reason) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, reason] {
        if (!m_workers.aborted() && m_context.isRunning())
            m_context.requestFailed(reason);
    });
}

void HttpPagedDriver::logFromWorker(const QString& text) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, text] { m_context.log(text); });
}
