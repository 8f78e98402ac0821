/*
 * Runs one blocking GET per call on a new libcurl easy handle set up from the client's stored
 * settings. Three callbacks share per-request state: appendBody fills the response body within the
 * size limit, while noteHeaderLine and watchTransfer keep the stall clock and poll the abort flag
 * and check. After the transfer, the flags these callbacks set decide the error text.
 */
#include "net/HttpClient.h"

#include "common/Platform.h"
#include "net/NetworkErrorText.h"
#include "net/UrlEncoding.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// libcurl's global set-up is not thread-safe; clients on several threads share this one call.
void ensureCurlInitialised() {
    // call_once runs the set-up a single time; threads that arrive while it runs wait for it to
    // finish.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State the progress callback sees: the abort flag and the stall clock behind the read
// time-out (libcurl's own time-out would limit the whole transfer instead of each wait).
struct TransferWatch {
    // abortCheck points at the client's own member, which get() keeps alive because it blocks
    // until the transfer ends.
    const std::atomic<bool>* abortFlag = nullptr;
    const std::function<bool()>* abortCheck = nullptr;
    qint64 readTimeoutMs = 0;
    // Tick of the last header line or change in received bytes, and the count seen at that moment;
    // the stall is measured from this tick.
    qint64 lastActivity = 0;
    curl_off_t lastReceived = 0;
    // Set here so get() can tell its own stops apart from other libcurl failures.
    bool aborted = false;
    bool stalled = false;
};

// The body so far and its limit (-1: none).
struct BodySink {
    QByteArray* body = nullptr;
    qint64 maxBytes = -1;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    // The size is checked before appending, so the body never goes over maxBytes. With a limit of
    // 1048576, a body of 1048000 bytes and a chunk of 1000, 1049000 is over the limit and nothing
    // is appended.
    const qsizetype length = qsizetype(size * count);
    if (sink->maxBytes >= 0 && sink->body->size() + length > sink->maxBytes) {
        sink->tooLarge = true;
        return 0; // libcurl ends the transfer with a write error
    }
    sink->body->append(data, length);
    return size * count;
}

// Header lines are activity too: a server that answers its headers and then stalls is timed
// from its last line, not from the start of the request.
size_t noteHeaderLine(char*, size_t size, size_t count, void* userData) {
    static_cast<TransferWatch*>(userData)->lastActivity = tickCount();
    return size * count;
}

// Returning non-zero makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, both for an
// abort and for a stall.
int watchTransfer(void* userData, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* watch = static_cast<TransferWatch*>(userData);
    if ((watch->abortFlag && watch->abortFlag->load()) ||
        (watch->abortCheck && *watch->abortCheck && (*watch->abortCheck)())) {
        watch->aborted = true;
        return 1;
    }
    const qint64 now = tickCount();
    // Only a change in the received count resets the clock. With a 10000 ms time-out, a last
    // change at tick 5000 and a report at 15001 with the same count, 10001 > 10000 and the
    // transfer stops as stalled.
    if (received != watch->lastReceived) {
        watch->lastReceived = received;
        watch->lastActivity = now;
    } else if (now - watch->lastActivity > watch->readTimeoutMs) {
        watch->stalled = true;
        return 1;
    }
    return 0;
}

// Each pair becomes one "Name: value" line; with no pairs the list stays null and no extra headers
// are sent.
curl_slist* buildHeaderList(const QList<QPair<QByteArray, QByteArray>>& headers) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers)
        list = curl_slist_append(list, QByteArray(name + ": " + value).constData());
    return list;
}

} // namespace

// A new client sends four fixed browser-style headers; setHeader can replace or remove any of
// them.
HttpClient::HttpClient()
    : m_headers{
          {"Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                     "application/x-shockwave-flash, */*"},
          {"Accept-Language", "zh-cn"},
          {"Content-Type", "application/x-www-form-urlencoded"},
          {"User-Agent",
           "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Maxthon; .NET CLR 1.1.4322)"},
      } {}

// Only the time-out, redirects and body limit change, so the headers match the API profile.
HttpClient HttpClient::forUpdateCheck() {
    HttpClient client;
    client.setReadTimeoutMs(kUpdateReadTimeoutMs);
    client.setFollowRedirects(true);
    client.setMaxBodyBytes(kUpdateMaxBodyBytes);
    return client;
}

void HttpClient::setReadTimeoutMs(int ms) {
    m_readTimeoutMs = ms;
}

void HttpClient::setFollowRedirects(bool follow) {
    m_followRedirects = follow;
}

void HttpClient::setMaxBodyBytes(qint64 bytes) {
    m_maxBodyBytes = bytes;
}

void HttpClient::setHeader(const QByteArray& name, const QByteArray& value) {
    // Every entry with that name, in any case, goes first, so a name is never stored twice; the
    // new pair is placed last.
    m_headers.removeIf(
        [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        m_headers.append({name, value});
}

QByteArray HttpClient::header(const QByteArray& name) const {
    for (const auto& [headerName, value] : m_headers)
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HttpClient::setReferer(const QString& url) {
    m_referer = url;
}

void HttpClient::setAbortFlag(const std::atomic<bool>* flag) {
    m_abortFlag = flag;
}

void HttpClient::setAbortCheck(std::function<bool()> check) {
    m_abortCheck = std::move(check);
}

HttpResponse HttpClient::get(const QString& url) {
    HttpResponse response;
    // A stop already in effect returns before libcurl is touched, with the same text an abort in
    // mid-transfer gives.
    if ((m_abortFlag && m_abortFlag->load()) || (m_abortCheck && m_abortCheck())) {
        response.aborted = true;
        response.error = NetworkErrorText::transferFailure(CURLE_ABORTED_BY_CALLBACK);
        return response;
    }
    ensureCurlInitialised();
    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = QStringLiteral("无法创建网络连接");
        return response;
    }
    // libcurl uses the header list without copying it, so it must live until curl_easy_perform
    // returns; the unique_ptr frees it when get() returns.
    std::unique_ptr<curl_slist, CurlListDeleter> headers(buildHeaderList(m_headers));
    const QByteArray encodedUrl = encodeUrl(url);
    const QByteArray encodedReferer = encodeUrl(m_referer);
    TransferWatch watch;
    watch.abortFlag = m_abortFlag;
    watch.abortCheck = &m_abortCheck;
    watch.readTimeoutMs = m_readTimeoutMs;
    // The clock starts now, so the wait for the first bytes also counts against the read time-out.
    watch.lastActivity = tickCount();

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, encodedUrl.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (!m_referer.isEmpty())
        curl_easy_setopt(h, CURLOPT_REFERER, encodedReferer.constData());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    // When redirects are followed, at most 10 are taken; another one fails with
    // CURLE_TOO_MANY_REDIRECTS.
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // The same two schemes are allowed for redirect targets, so a redirect cannot switch to any
    // other scheme.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Environment proxies are ignored: the requests go straight to the service.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // Stops libcurl from using signals for its time-outs, which it needs when transfers run on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_readTimeoutMs));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    BodySink sink{&response.body, m_maxBodyBytes};
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, noteHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &watch);
    // libcurl turns progress reports off by default; without them watchTransfer never runs, and
    // neither an abort nor a stall is noticed in mid-transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);

    const CURLcode result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.aborted = watch.aborted;
    response.tooLarge = sink.tooLarge;
    response.timedOut = watch.stalled;
    // A body over the limit ends as a write error and a stall ends as a callback abort, so these
    // flags are checked before the code to give the specific text.
    if (result != CURLE_OK) {
        if (sink.tooLarge)
            response.error = NetworkErrorText::answerTooLarge(m_maxBodyBytes);
        else if (watch.stalled)
            response.error = NetworkErrorText::noAnswer(m_readTimeoutMs);
        else
            response.error = NetworkErrorText::transferFailure(result);
    } else if (response.status >= 400) {
        response.error = QStringLiteral("服务器返回 HTTP %1").arg(response.status);
    } else {
        response.ok = true;
    }
    return response;
}
