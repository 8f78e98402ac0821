#pragma once

#include <QByteArray>
#include <QString>

// Percent-encodes the characters a URL may not carry (blanks, quotes, angle brackets, control
// characters, ...) and writes non-ASCII text as UTF-8 octets. Reserved delimiters, unreserved
// characters and an existing '%' pass unchanged, so an address that is already encoded, or whose
// query uses '&' and '=', keeps its meaning.
QByteArray encodeUrl(const QString& url);
