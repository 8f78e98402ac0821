#pragma once

#include <QString>

// Characters a file format cannot hold are dropped from a cell, the rest of the text is kept.

// NUL ends a C string in many readers and shows as garbage in others (CSV, vCard, TXT).
QString withoutNulCharacters(const QString& text);

// XML 1.0 allows of the C0 controls only tab, line feed and carriage return, and neither the
// non-characters U+FFFE/U+FFFF nor unpaired surrogates (xlsx cells are XML text).
QString withoutXmlForbiddenCharacters(const QString& text);
