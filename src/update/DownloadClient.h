#pragma once

#include "update/FtpAddress.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QFile;

// What one request produced. ok is false on a transport failure, an abort and an HTTP status of
// 400 or above.
struct TransferReply {
    bool ok = false;
    bool aborted = false;
    long status = 0;
    qint64 contentLength = -1; // -1 when the answer gave none
    QByteArray contentRange;   // the Content-Range header's value
    // What names this version of the file: "ETag <value>", else "Last-Modified <value>", else
    // empty when the answer carried neither.
    QByteArray validator;
    bool tooLarge = false; // the body went over the limit given to get()
    QByteArray body;
    QString finalUrl; // after redirects
    QString error;
};

// The updater's transfer client over libcurl. It keeps one handle (cookies and connection)
// until a failed transfer replaces it. HTTP: redirects followed, Accept "text/html, */*", the
// given User-Agent (none when empty), TLS 1.2 or newer with certificate checks, no proxy. FTP:
// IPv4, binary, passive, no proxy. A connection that is not made in 20 s fails, and so does a
// transfer slower than the minimum rate (1 KB/s over 30 s): a server that dribbles its bytes
// would otherwise hold the update forever. Error texts are Chinese with libcurl's reason kept.
class DownloadClient {
public:
    // Called during transfers with the bytes so far and the announced total (0 when unknown);
    // returning false aborts the transfer.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    DownloadClient();
    ~DownloadClient();
    DownloadClient(const DownloadClient&) = delete;
    DownloadClient& operator=(const DownloadClient&) = delete;

    void setUserAgent(const QString& userAgent);
    void setProgress(Progress progress);
    static constexpr long kMinimumBytesPerSecond = 1024;
    static constexpr long kSlowSeconds = 30;
    // A transfer fails when it moves fewer than bytesPerSecond on average over seconds.
    void setMinimumRate(long bytesPerSecond, long seconds);

    TransferReply head(const QString& url);
    // range: "" for the whole body, else for example "0-10239". maxBytes >= 0 ends the transfer
    // as failed (tooLarge) as soon as the body would grow beyond it.
    TransferReply get(const QString& url, const QByteArray& range = {}, qint64 maxBytes = -1);

    // The size the server reports for the file.
    TransferReply ftpSize(const FtpAddress& address);
    // Retrieves the file from offset on, appending to destination (opened for writing).
    TransferReply ftpRetrieve(const FtpAddress& address, QFile& destination, qint64 offset);

    // The libcurl state; public only so that libcurl's callbacks can reach it.
    struct Handle;

private:
    void renew();
    void prepareHttp(const QString& url);
    // False, with the reason in *refusal, when the address cannot be used.
    bool prepareFtp(const FtpAddress& address, TransferReply* refusal);
    TransferReply perform(TransferReply reply);

    std::unique_ptr<Handle> m_handle;
    QByteArray m_userAgent;
    Progress m_progress;
    long m_minimumBytesPerSecond = kMinimumBytesPerSecond;
    long m_slowSeconds = kSlowSeconds;
};
