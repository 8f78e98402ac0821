#pragma once

#include <QString>
#include <QStringList>

class HttpClient;

// Creates one directory level. True only when this call created it: an existing directory and a
// missing parent both give false, and nothing is raised.
bool createDirIfMissing(const QString& path);

// Splits at every occurrence of separator, keeping empty pieces (also a trailing one): «a,,b,»
// gives «a», «», «b», «». An empty separator leaves the text whole.
QStringList splitText(const QString& text, const QString& separator);

// Removes characters up to U+0020 (blanks and control characters) from both ends.
QString trimSpaceAndControl(const QString& text);

// When the text has no blank at either end and ends in the separator, that one separator goes;
// otherwise the text is returned trimmed. «138;» -> «138», «138;;» -> «138;», «138; » -> «138;».
QString trimTrailingSeparator(const QString& text, QChar separator);

// Writes the program's resource ":/<type>/<name>" (both matched without regard to case) to
// path, replacing an existing file. False when the resource is missing or the file cannot be
// written.
bool saveResourceToFile(const QString& name, const QString& type, const QString& path);

// True when a character in U+4E00..U+9FA5 comes before the end of the text or its first U+0000.
bool containsCjkIdeograph(const QString& text);

// GETs url through the caller's client up to `attempts` times (at least once) without delay.
// On success the client's Referer becomes url and the body is returned decoded as UTF-8,
// whatever charset the server names; after the last failure the result is empty.
QString httpGetText(HttpClient& client, const QString& url, int attempts);

// Replaces every backslash-u escape by the UTF-16 code unit that the (at most four) hex digits
// after it name. Other backslash sequences stay. Throws std::invalid_argument when the
// characters after a backslash-u are not hex digits (or there are none).
QString decodeUnicodeEscapes(const QString& text);

// The edition this build carries; other editions are "mirevo" and "pondara".
QString editionId();

// Brand and contact texts shown in the title bar and the contact tab.
QString productDisplayName();
QString contactPhone();
QString contactEmail();
// Paths on the program's web site (the "site" base address).
QString userManualPath();
QString keyTutorialPath();
