#pragma once

#include <QJsonObject>
#include <QString>

// Reading a web service's JSON answer, shared by the answer readers of the HTTP-paged sources.
namespace JsonAnswer {

// The answer as a JSON object; empty when it is none, and then *failure says so when the text
// was not empty (a broken answer rather than no answer).
QJsonObject parse(const QString& text, QString* failure);
// The failure reason of an answer that is not the JSON the service sends.
QString unreadableReason();

} // namespace JsonAnswer
