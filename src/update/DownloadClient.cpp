/*
 * Runs HTTP and FTP transfers through one reusable libcurl easy handle held in Handle. Each public
 * call first sets its protocol's options through prepareHttp or prepareFtp. It then points the
 * handle at a memory buffer or a file and calls perform, which wires the callbacks, runs the
 * transfer and copies status, length, final address, Content-Range and a validator into the
 * TransferReply. perform resets the callback flags before each transfer, clears the destinations
 * after it, and replaces the whole handle after a failure.
 */
#include "update/DownloadClient.h"

#include "net/NetworkErrorText.h"
#include "net/UrlEncoding.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

// The libcurl easy handle plus the state its callbacks read and write during one transfer. The
// header list is freed before the handle is cleaned up.
struct DownloadClient::Handle {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    QByteArray url;
    QByteArray range;
    // Where the current transfer writes: a memory buffer or a file.
    QByteArray* buffer = nullptr;
    QFile* file = nullptr;
    // -1 means the memory buffer has no cap; only buffered transfers check it.
    qint64 maxBytes = -1;
    bool writeFailed = false;
    bool tooLarge = false;
    bool aborted = false;
    // Filled from the last response's headers by readHeader and copied into the reply by perform.
    QByteArray contentRange;
    QByteArray etag;
    QByteArray lastModified;
    // Points at the client's m_progress and is set again by each perform.
    const Progress* progress = nullptr;

    ~Handle() {
        curl_slist_free_all(headers);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Returning less than the bytes given makes libcurl stop with a write error, and perform tells the
// causes apart by writeFailed and tooLarge. With neither a file nor a buffer, as in a HEAD
// request, the bytes are accepted and dropped.
size_t writeBody(char* data, size_t size, size_t count, void* userData) {
    auto* handle = static_cast<DownloadClient::Handle*>(userData);
    const qsizetype length = qsizetype(size * count);
    if (handle->file) {
        if (handle->file->write(data, length) != length) {
            handle->writeFailed = true;
            return 0;
        }
    } else if (handle->buffer) {
        // Example: with maxBytes 100 and 90 bytes held, a 20-byte chunk would make 110. The
        // transfer stops before appending, so the buffer never exceeds the cap.
        if (handle->maxBytes >= 0 && handle->buffer->size() + length > handle->maxBytes) {
            handle->tooLarge = true;
            return 0;
        }
        handle->buffer->append(data, length);
    }
    return size * count;
}

size_t readHeader(char* data, size_t size, size_t count, void* userData) {
    auto* handle = static_cast<DownloadClient::Handle*>(userData);
    // libcurl passes one header line per call, with its line ending, which trimmed removes.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // A redirect starts a new set of headers; only the last answer's headers count.
    if (line.startsWith("HTTP/")) {
        handle->contentRange.clear();
        handle->etag.clear();
        handle->lastModified.clear();
    }
    const qsizetype colon = line.indexOf(':');
    // Status lines and the blank line that ends the headers have no colon after position 0, so
    // they are skipped.
    if (colon <= 0)
        return size * count;
    // Names are compared in lower case because HTTP header names ignore case.
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-range")
        handle->contentRange = value;
    else if (name == "etag")
        handle->etag = value;
    else if (name == "last-modified")
        handle->lastModified = value;
    return size * count;
}

int reportProgress(void* userData, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* handle = static_cast<DownloadClient::Handle*>(userData);
    // An unset or empty callback never stops a transfer. A callback that returns false sets
    // aborted, and the nonzero return makes libcurl end the transfer.
    if (handle->progress && *handle->progress && !(*handle->progress)(done, total)) {
        handle->aborted = true;
        return 1;
    }
    return 0;
}

} // namespace

DownloadClient::DownloadClient() {
    renew();
}

DownloadClient::~DownloadClient() = default;

void DownloadClient::setUserAgent(const QString& userAgent) {
    m_userAgent = userAgent.toUtf8();
}

void DownloadClient::setProgress(Progress progress) {
    m_progress = std::move(progress);
}

void DownloadClient::setMinimumRate(long bytesPerSecond, long seconds) {
    m_minimumBytesPerSecond = bytesPerSecond;
    m_slowSeconds = seconds;
}

void DownloadClient::renew() {
    static std::once_flag once;
    // curl_global_init must run once per process before any easy handle exists; call_once ensures
    // this even when several clients are created.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_handle = std::make_unique<Handle>();
    // A null handle is kept, and perform then reports it as an error.
    m_handle->curl = curl_easy_init();
    if (m_handle->curl)
        curl_easy_setopt(m_handle->curl, CURLOPT_COOKIEFILE, ""); // cookies kept in memory
}

TransferReply DownloadClient::perform(TransferReply reply) {
    Handle& h = *m_handle;
    CURL* curl = h.curl;
    if (!curl) {
        reply.error = QStringLiteral("无法创建网络连接");
        return reply;
    }
    // Flags left by an earlier transfer must not affect this one's choice of error text.
    h.writeFailed = false;
    h.tooLarge = false;
    h.aborted = false;
    h.contentRange.clear();
    h.etag.clear();
    h.lastModified.clear();
    h.progress = &m_progress;
    curl_easy_setopt(curl, CURLOPT_URL, h.url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &h);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &h);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &h);
    // NOSIGNAL stops libcurl from using signals for timeouts, which it needs when transfers run
    // outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string turns proxies off, including any taken from environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // The transfer is cut off once it stays below m_minimumBytesPerSecond for m_slowSeconds
    // seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_minimumBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_slowSeconds);
    // TLS 1.2 is the lowest version accepted, and both the certificate chain and the host name are
    // verified.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    reply.contentLength = qint64(length);
    char* finalUrl = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &finalUrl);
    reply.finalUrl = QString::fromUtf8(finalUrl);
    reply.contentRange = h.contentRange;
    // An ETag takes priority, and Last-Modified is used only when no ETag came; the prefix names
    // the header the value came from.
    if (!h.etag.isEmpty())
        reply.validator = "ETag " + h.etag;
    else if (!h.lastModified.isEmpty())
        reply.validator = "Last-Modified " + h.lastModified;
    reply.aborted = h.aborted;
    reply.tooLarge = h.tooLarge;
    // Clearing the destinations stops a later transfer from writing into this call's buffer or
    // file, such as get's local body, which no longer exists once get returns.
    h.buffer = nullptr;
    h.file = nullptr;
    h.maxBytes = -1;
    if (result != CURLE_OK) {
        // The order matters: a user abort is reported before write and size failures, and only
        // failures with none of these causes fall through to libcurl's error code.
        reply.error = h.aborted       ? QStringLiteral("下载已被用户中断")
                      : h.writeFailed ? QStringLiteral("无法写入下载文件")
                      : h.tooLarge    ? QStringLiteral("服务器返回的内容太大")
                                      : NetworkErrorText::transferFailure(result);
    } else if (reply.status >= 400) {
        reply.error = QStringLiteral("服务器返回 HTTP %1").arg(reply.status);
    } else {
        reply.ok = true;
        return reply;
    }
    // A failed transfer leaves the handle in an unknown state: start the next one afresh.
    renew();
    return reply;
}

namespace {

void setHttpOptions(CURL* curl, curl_slist* headers, const QByteArray& userAgent) {
    // Protocols are limited to HTTP and HTTPS for the first request and for redirects, so a
    // redirect cannot lead to another scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A null user agent makes libcurl send no User-Agent header.
    curl_easy_setopt(curl, CURLOPT_USERAGENT,
                     userAgent.isEmpty() ? nullptr : userAgent.constData());
}

} // namespace

void DownloadClient::prepareHttp(const QString& url) {
    Handle& h = *m_handle;
    // The header list is built once per handle and reused. renew creates a fresh Handle, so the
    // list is rebuilt after a failure.
    if (!h.headers) {
        h.headers = curl_slist_append(nullptr, "Accept: text/html, */*");
        h.headers = curl_slist_append(h.headers, "Content-Type: text/html");
    }
    h.url = encodeUrl(url);
    setHttpOptions(h.curl, h.headers, m_userAgent);
}

TransferReply DownloadClient::head(const QString& url) {
    prepareHttp(url);
    // NOBODY turns the request into HEAD. Clearing the range stops one set by an earlier get from
    // being sent.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_RANGE, nullptr);
    return perform({});
}

TransferReply DownloadClient::get(const QString& url, const QByteArray& range, qint64 maxBytes) {
    prepareHttp(url);
    Handle& h = *m_handle;
    h.range = range;
    h.maxBytes = maxBytes;
    // HTTPGET undoes the NOBODY left behind by head or ftpSize.
    curl_easy_setopt(h.curl, CURLOPT_HTTPGET, 1L);
    // The range is kept in the handle so that the pointer given to libcurl stays valid through
    // perform.
    curl_easy_setopt(h.curl, CURLOPT_RANGE, range.isEmpty() ? nullptr : h.range.constData());
    QByteArray body;
    // body lives in this frame; perform clears h.buffer before returning, and the bytes are then
    // moved into the reply.
    h.buffer = &body;
    TransferReply reply = perform({});
    reply.body = std::move(body);
    return reply;
}

namespace {

// The address libcurl sees carries no user information: credentials go in their own options
// and so never appear in an error text.
QByteArray ftpUrl(const FtpAddress& address, bool& valid) {
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(address.host);
    bool numeric = false;
    const int port = address.port.toInt(&numeric);
    // The address is valid only with a numeric port from 1 to 65535 and a non-empty host. A
    // non-numeric port still builds an address, without a port, but is marked invalid.
    valid = numeric && port > 0 && port < 65536 && !address.host.isEmpty();
    url.setPort(numeric ? port : -1);
    QString path = address.directory;
    // Example: directory "/pub" and file "a.zip" give the path "/pub/a.zip".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + address.fileName);
    valid = valid && url.isValid();
    return url.toEncoded();
}

void setFtpOptions(CURL* curl, const FtpAddress& address) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // The FTP server is reached over IPv4 only, and TRANSFERTEXT 0 selects binary mode, so bytes
    // arrive unchanged.
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // libcurl copies string options, so the temporary UTF-8 arrays may be freed once each call
    // returns.
    curl_easy_setopt(curl, CURLOPT_USERNAME, address.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, address.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
}

} // namespace

bool DownloadClient::prepareFtp(const FtpAddress& address, TransferReply* refusal) {
    bool valid = false;
    m_handle->url = ftpUrl(address, valid);
    if (!valid) {
        // The error text leaves out the user and password, just as the address given to libcurl
        // does.
        refusal->error = QStringLiteral("FTP 地址有误：") + address.withoutCredentials();
        return false;
    }
    setFtpOptions(m_handle->curl, address);
    return true;
}

TransferReply DownloadClient::ftpSize(const FtpAddress& address) {
    TransferReply refusal;
    if (!prepareFtp(address, &refusal))
        return refusal;
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    // An offset of 0 undoes one left by an earlier ftpRetrieve, and with NOBODY set libcurl only
    // learns the size.
    curl_easy_setopt(m_handle->curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
    return perform({});
}

TransferReply DownloadClient::ftpRetrieve(const FtpAddress& address, QFile& destination,
                                          qint64 offset) {
    TransferReply refusal;
    if (!prepareFtp(address, &refusal))
        return refusal;
    // Both body flags are cleared because a preceding ftpSize or head may have set NOBODY. The
    // server then starts sending from offset, and writeBody writes at the file's current position.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(m_handle->curl, CURLOPT_HTTPGET, 0L);
    curl_easy_setopt(m_handle->curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    // File transfers have no size cap; only write failures stop them.
    m_handle->file = &destination;
    return perform({});
}
