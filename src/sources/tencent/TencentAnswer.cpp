/*
 * Reads one place-search answer. A text that does not parse yields only a failure, and a nonzero
 * status yields the refusal with its key verdict and message. An answer containing "query ok" with
 * a data field yields its points and, when given, the count. Anything else comes back with no
 * failure and no points.
 */
#include "sources/tencent/TencentAnswer.h"

#include "common/JsonText.h"
#include "sources/JsonAnswer.h"

#include <QJsonArray>
#include <QJsonObject>

TencentAnswer TencentAnswer::read(const QString& text) {
    TencentAnswer result;
    const QJsonObject answer = JsonAnswer::parse(text, &result.failure);
    if (!result.failure.isEmpty())
        return result;
    // The service's own refusal (key format, quota, ...): status other than 0 with a message.
    if (const int status = answer.value(u"status").toInt(0); status != 0) {
        result.status = status;
        result.keyVerdict = verdictOf(status);
        result.message = jsonText(answer.value(u"message"));
        result.failure = QStringLiteral("腾讯地图返回错误 %1：%2").arg(status).arg(result.message);
        return result;
    }
    // Both the literal "query ok" in the raw text and a data field are needed, and a status-0
    // answer lacking either returns empty with no failure.
    if (!text.contains(QStringLiteral("query ok")) || !answer.contains(u"data"))
        return result;
    // count stays unset when absent, so callers can tell a missing count from zero.
    if (answer.contains(u"count"))
        result.count = answer.value(u"count").toInt();
    for (const QJsonValue& element : answer.value(u"data").toArray()) {
        // Non-object entries are skipped without trace.
        if (!element.isObject())
            continue;
        const QJsonObject point = element.toObject();
        PointRecord record;
        // A point without location keeps empty x and y and is still listed.
        if (point.contains(u"location")) {
            // The grid's x column has always held the latitude for this source.
            const QJsonObject location = point.value(u"location").toObject();
            record.x = jsonText(location.value(u"lat"));
            record.y = jsonText(location.value(u"lng"));
        }
        record.title = jsonText(point.value(u"title"));
        record.phone = jsonText(point.value(u"tel"));
        record.address = jsonText(point.value(u"address"));
        result.points << record;
    }
    return result;
}

TencentAnswer::KeyVerdict TencentAnswer::verdictOf(int status) {
    // Any status not listed maps to Usable, though read still reports it as a failure with its
    // message.
    switch (status) {
    case 120:
        return KeyVerdict::Busy;
    case 121:
        return KeyVerdict::Spent;
    case 110:
    case 111:
    case 112:
    case 113:
    case 190:
    case 199:
    case 311:
        return KeyVerdict::Invalid;
    default:
        return KeyVerdict::Usable;
    }
}
