/*
 * Turns a service's answer text into a JSON object and supplies the reason given when such text
 * does not parse.
 */
#include "sources/JsonAnswer.h"

#include <QJsonDocument>

namespace JsonAnswer {

QJsonObject parse(const QString& text, QString* failure) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Only non-empty text writes through failure, so the caller must pass a valid pointer whenever
    // the text may be non-empty.
    if (!text.isEmpty() && !document.isObject())
        *failure = unreadableReason();
    return document.object();
}

QString unreadableReason() {
    return QStringLiteral("服务返回的内容无法解析");
}

} // namespace JsonAnswer
