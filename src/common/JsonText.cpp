/*
 * Small conversions between Qt's JSON values and the texts the drivers exchange.
 */
#include "common/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

QString jsonText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return {};
}

QString jsonStringContent(const QString& text) {
    // QJsonDocument writes a one-element array as ["..."]; the content sits between the quotes.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the two leading characters [" and the trailing "]: the text a"b is written as ["a\"b"]
    // and becomes a\"b.
    return QString::fromUtf8(json.mid(2, json.size() - 4));
}

QString queryValue(const QString& text) {
    // The percent-encoded result is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
