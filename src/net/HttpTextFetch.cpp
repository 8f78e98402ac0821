/*
 * Repeats a GET through a caller's client and turns the last failure into a message built from the
 * response's flags, checked in a fixed order.
 */
#include "net/HttpTextFetch.h"

#include "net/HttpClient.h"
#include "net/NetworkErrorText.h"

namespace {

QString failureText(const HttpResponse& response, const HttpClient& client) {
    if (response.tooLarge)
        return NetworkErrorText::answerTooLarge(client.maxBodyBytes());
    if (response.timedOut)
        return NetworkErrorText::noAnswer(client.readTimeoutMs());
    if (response.status >= 400)
        return QStringLiteral("服务器返回 HTTP %1").arg(response.status);
    // Any other failure keeps the transfer's own text inside a general message; an abort, for
    // example, gives 网络连接失败（传输已中断）.
    return QStringLiteral("网络连接失败（%1）").arg(response.error);
}

} // namespace

QString httpGetText(HttpClient& client, const QString& url, int attempts, QString* failure) {
    for (int left = qMax(attempts, 1); left > 0; --left) {
        HttpResponse response = client.get(url);
        if (response.ok) {
            // The Referer changes only on success, so the next request names the last address that
            // loaded.
            client.setReferer(url);
            return QString::fromUtf8(response.body);
        }
        if (failure)
            *failure = failureText(response, client);
        // Neither comes out differently on a second attempt.
        if (response.aborted || response.tooLarge)
            break;
    }
    return {};
}
