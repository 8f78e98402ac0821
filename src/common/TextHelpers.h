#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Splits at every occurrence of separator, keeping empty pieces (also a trailing one): «a,,b,»
// gives «a», «», «b», «». An empty separator leaves the text whole.
QStringList splitText(const QString& text, const QString& separator);

// Removes characters up to U+0020 (blanks and control characters) from both ends.
QString trimSpaceAndControl(const QString& text);
QStringView trimSpaceAndControl(QStringView text);

// When the text has no blank at either end and ends in the separator, that one separator goes;
// otherwise the text is returned trimmed. «138;» -> «138», «138;;» -> «138;», «138; » -> «138;».
QStringView trimTrailingSeparator(QStringView text, QChar separator);

// True when a character in U+4E00..U+9FA5 comes before the end of the text or its first U+0000.
bool containsCjkIdeograph(const QString& text);

// Replaces every backslash-u escape by the UTF-16 code unit that the (at most four) hex digits
// after it name. Other backslash sequences stay. Throws std::invalid_argument when the
// characters after a backslash-u are not hex digits (or there are none).
QString decodeUnicodeEscapes(const QString& text);

// Columns the text takes on a terminal: two for East Asian wide and full-width characters
// (汉字, full-width punctuation such as «，» and «（»), none for combining marks and control
// characters, one for every other character.
int displayWidth(QStringView text);
