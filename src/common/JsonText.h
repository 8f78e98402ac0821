#pragma once

#include <QJsonValue>
#include <QString>

// The text of a JSON member as the drivers hand it over: strings as they are, numbers in
// general notation (at most 15 significant digits), anything else empty.
QString jsonText(const QJsonValue& value);
// Escapes text as the content of a JSON string (without the surrounding quotes).
QString jsonStringContent(const QString& text);
// Percent-encodes a value for a query string so '&', '#', '+' and '%' in user text stay data.
// Ordinary values (letters, digits, Chinese text, blanks) come out as the address encoder
// would write them anyway.
QString queryValue(const QString& text);
