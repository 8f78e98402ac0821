#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>

// What one GET produced. `ok` is false on any transport failure (name, connection, time-out,
// TLS, abort) and on an HTTP error status (400 and above).
struct HttpResponse {
    bool ok = false;
    bool aborted = false;
    bool tooLarge = false; // the body went over the client's limit
    bool timedOut = false; // nothing arrived for the read time-out
    long status = 0;
    QByteArray body;
    QString error;
};

// A blocking HTTP(S) GET client over libcurl. Every request uses a fresh transfer handle, so
// nothing (cookies, connections) is shared between requests or clients. One client belongs to
// one thread; many clients may work on many threads at once.
//
// A new client carries the API request profile: the address goes through encodeUrl, read
// time-out 10000 ms, redirects not followed, the fixed Accept / Accept-Language / Content-Type /
// User-Agent headers, TLS 1.2 or newer with certificate checks, http and https only.
class HttpClient {
public:
    static constexpr int kApiReadTimeoutMs = 10000;
    static constexpr int kUpdateReadTimeoutMs = 20000;
    static constexpr qint64 kUpdateMaxBodyBytes = 1024 * 1024;
    // A service's page of results is a few hundred kilobytes; anything far larger is broken
    // or hostile and would only fill the memory.
    static constexpr qint64 kServiceMaxBodyBytes = 32 * 1024 * 1024;

    HttpClient();
    // The update check's variant of the profile: 20000 ms read time-out, redirects followed,
    // bodies up to 1 MB (a manifest is a few kilobytes).
    static HttpClient forUpdateCheck();

    // Longest wait for the connection and, after it, for the next bytes to arrive.
    void setReadTimeoutMs(int ms);
    int readTimeoutMs() const { return m_readTimeoutMs; }
    void setFollowRedirects(bool follow);
    bool followRedirects() const { return m_followRedirects; }
    // A body larger than this ends the request as failed (tooLarge); -1, the default, is no limit.
    void setMaxBodyBytes(qint64 bytes);
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }

    // Replaces a request header (name compared without regard to case); an empty value removes
    // it. The Referer is kept apart (setReferer).
    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
    void setReferer(const QString& url);
    QString referer() const { return m_referer; }

    // While *flag is true no request starts and a running one ends at its next progress
    // report, so worker threads can be stopped at program exit. The flag must outlive the client.
    void setAbortFlag(const std::atomic<bool>* flag);
    // The same for a condition asked at every progress report (at least once a second) from the
    // requesting thread, e.g. "the run has ended".
    void setAbortCheck(std::function<bool()> check);

    HttpResponse get(const QString& url);

private:
    int m_readTimeoutMs = kApiReadTimeoutMs;
    bool m_followRedirects = false;
    qint64 m_maxBodyBytes = -1;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QString m_referer;
    const std::atomic<bool>* m_abortFlag = nullptr;
    std::function<bool()> m_abortCheck;
};
