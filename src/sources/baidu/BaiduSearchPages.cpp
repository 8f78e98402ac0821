#include "sources/baidu/BaiduSearchPages.h"

#include "common/JsonText.h"
#include "common/TextHelpers.h"
#include "sources/baidu/BaiduMercator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace BaiduSearchPages {

QString requestMarker() {
    return QStringLiteral("/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=");
}

bool isSearchRequest(const QString& address, const QString& hostBase) {
    // The whole start of the address, so that a request to another host that merely names the
    // service somewhere in it is never fetched by the program's own client.
    const QString start = hostBase + requestMarker();
    if (!address.startsWith(QStringLiteral("http://") + start) &&
        !address.startsWith(QStringLiteral("https://") + start))
        return false;
    return address.contains(QStringLiteral("qt=con")) || address.contains(QStringLiteral("qt=s&"));
}

bool isFirstPageSearch(const QString& address) {
    return address.contains(QStringLiteral("searchBox")) &&
           address.contains(QStringLiteral("nn=0"));
}

bool isPagedSearch(const QString& address) {
    return address.contains(QStringLiteral("pn=1")) && address.contains(QStringLiteral("nn="));
}

namespace {

// Replaces every occurrence of the first match of pattern by replacement.
void replaceFirstMatchEverywhere(QString& text, const QRegularExpression& pattern,
                                 const QString& replacement) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch())
        text.replace(match.captured(0), replacement);
}

} // namespace

QString pageAddress(QString address, int page, qint64 unixSeconds) {
    static const QRegularExpression pn(QStringLiteral("&pn=\\d+&"));
    static const QRegularExpression nn(QStringLiteral("&nn=\\d+&"));
    static const QRegularExpression stamp(QStringLiteral("&t=\\d+"));
    replaceFirstMatchEverywhere(address, pn, QStringLiteral("&pn=%1&").arg(page));
    replaceFirstMatchEverywhere(address, nn, QStringLiteral("&nn=%1&").arg(page * 10));
    const QRegularExpressionMatch match = stamp.match(address);
    if (match.hasMatch()) {
        address.remove(match.captured(0));
        address += QStringLiteral("&t=") + QString::number(unixSeconds) + QStringLiteral("000");
    }
    return address;
}

std::optional<QList<PointRecord>> readAnswer(const QString& body) {
    if (body.startsWith(QStringLiteral("{\"result\":")))
        return std::nullopt;
    // The answer is parsed as it came: the parser decodes every escape inside the texts, \" and
    // \/ and \u0022 included, without breaking the JSON around them.
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    const QJsonArray content = document.object().value(u"content").toArray();
    if (!document.isObject() || content.isEmpty())
        return std::nullopt;
    QList<PointRecord> points;
    for (const QJsonValue& element : content) {
        if (!element.isObject())
            continue;
        const QJsonObject point = element.toObject();
        PointRecord record;
        record.title = jsonText(point.value(u"name"));
        record.phone = jsonText(point.value(u"tel"));
        record.address = jsonText(point.value(u"addr"));
        const QString x = jsonText(point.value(u"x"));
        const QString y = jsonText(point.value(u"y"));
        if (!x.isEmpty() && !y.isEmpty()) {
            const QString lngLat = mcToLngLat(x, y);
            const qsizetype at = lngLat.indexOf(u'@');
            if (lngLat.size() >= 3 && at >= 0) {
                record.x = lngLat.left(at);
                record.y = lngLat.mid(at + 1);
            }
        }
        points << record;
    }
    return points;
}

} // namespace BaiduSearchPages
