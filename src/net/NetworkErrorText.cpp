/*
 * Maps libcurl result codes, and Chromium net error codes from page loads, to short Chinese
 * messages for the user, and formats the time-out and size-limit texts. A code without its own
 * case still gets a text that carries its number, so each failure has a message.
 */
#include "net/NetworkErrorText.h"

#include <curl/curl.h>

namespace NetworkErrorText {

QString transferFailure(int curlCode) {
    switch (CURLcode(curlCode)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("不支持这种网址");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("网址格式不正确");
    // A proxy name that cannot be resolved reads the same as a host name that cannot be resolved.
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到服务器（域名无法解析）");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("服务器的回答无法识别");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("服务器拒绝访问");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("文件没有传输完整");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("无法保存收到的数据");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("内存不足");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("传输太慢或服务器没有响应");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("传输已中断");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("网址跳转次数太多");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("服务器没有返回任何数据");
    case CURLE_SEND_ERROR:
        return QStringLiteral("发送数据时连接中断");
    case CURLE_RECV_ERROR:
        return QStringLiteral("接收数据时连接中断");
    // All five TLS-related codes share one text that names both the certificate and the
    // negotiation.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("安全连接失败（证书无法验证或加密协商失败）");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("FTP 登录被拒绝");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("服务器上没有这个文件");
    default:
        return QStringLiteral("网络传输失败（错误代码 %1）").arg(curlCode);
    }
}

// These codes are negative, as the labels beside the cases show; close variants share one text,
// e.g. -7 and -118 both report a time-out.
QString pageLoadFailure(int chromiumErrorCode) {
    switch (chromiumErrorCode) {
    case -2: // FAILED
        return QStringLiteral("网络请求失败");
    case -3: // ABORTED
        return QStringLiteral("请求已取消");
    case -6: // FILE_NOT_FOUND
        return QStringLiteral("找不到文件");
    case -7:   // TIMED_OUT
    case -118: // CONNECTION_TIMED_OUT
        return QStringLiteral("连接超时，服务器没有响应");
    case -21: // NETWORK_CHANGED
        return QStringLiteral("网络连接发生了变化");
    case -100: // CONNECTION_CLOSED
    case -101: // CONNECTION_RESET
        return QStringLiteral("连接被服务器断开");
    case -102: // CONNECTION_REFUSED
        return QStringLiteral("无法连接服务器（连接被拒绝）");
    case -104: // CONNECTION_FAILED
    case -109: // ADDRESS_UNREACHABLE
        return QStringLiteral("无法连接服务器");
    case -105: // NAME_NOT_RESOLVED
    case -137: // NAME_RESOLUTION_FAILED
        return QStringLiteral("找不到服务器（域名无法解析）");
    case -106: // INTERNET_DISCONNECTED
        return QStringLiteral("没有连接到网络");
    case -107: // SSL_PROTOCOL_ERROR
        return QStringLiteral("安全连接失败（加密协商失败）");
    case -200: // CERT_COMMON_NAME_INVALID
        return QStringLiteral("证书上的域名与网站不符");
    case -201: // CERT_DATE_INVALID
        return QStringLiteral("证书已过期或尚未生效");
    case -202: // CERT_AUTHORITY_INVALID
        return QStringLiteral("证书不是由受信任的机构签发的");
    case -206: // CERT_REVOKED
        return QStringLiteral("证书已被吊销");
    case -310: // TOO_MANY_REDIRECTS
        return QStringLiteral("网址跳转次数太多");
    case -320: // INVALID_RESPONSE
        return QStringLiteral("服务器的回答无法识别");
    case -324: // EMPTY_RESPONSE
        return QStringLiteral("服务器没有返回任何数据");
    default:
        // Any other code from -200 down to -299 gets a general certificate text: -203 gives
        // 证书无法验证, while -300 falls through to the numbered text.
        if (chromiumErrorCode <= -200 && chromiumErrorCode > -300)
            return QStringLiteral("证书无法验证");
        return QStringLiteral("网络请求失败（错误代码 %1）").arg(chromiumErrorCode);
    }
}

QString noAnswer(int timeoutMs) {
    // Milliseconds are shown as seconds, with a fraction only when needed: 20000 gives 20 and
    // 10500 gives 10.5.
    return QStringLiteral("服务器没有回答（等待超过 %1 秒）").arg(timeoutMs / 1000.0);
}

QString answerTooLarge(qint64 limitBytes) {
    // Whole multiples of 1048576 are shown in MB and anything else in bytes: 1048576 gives 1 MB,
    // 33554432 gives 32 MB, and 1500000 stays as 1500000 字节.
    if (limitBytes >= 1024 * 1024 && limitBytes % (1024 * 1024) == 0)
        return QStringLiteral("服务器返回的内容超过 %1 MB").arg(limitBytes / (1024 * 1024));
    return QStringLiteral("服务器返回的内容超过 %1 字节").arg(limitBytes);
}

} // namespace NetworkErrorText
