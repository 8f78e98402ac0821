#include "sources/JsonAnswer.h"

#include <QJsonDocument>

namespace JsonAnswer {

QJsonObject parse(const QString& text, bool* unreadable) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (unreadable)
        *unreadable = !text.isEmpty() && !document.isObject();
    return document.object();
}

QString unreadableReason() {
    return QStringLiteral("服务返回的内容无法解析");
}

} // namespace JsonAnswer
