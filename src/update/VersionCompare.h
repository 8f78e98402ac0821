#pragma once

#include <QString>

// Compares dot-separated version texts number by number ("5.0.0.10" is after "5.0.0.2");
// missing trailing parts count as 0, blanks around the text are ignored. A part that is not a
// number is compared as text after the numbers. Negative, zero or positive like strcmp.
int compareVersions(const QString& left, const QString& right);

// True when published names a strictly later version than current; an empty published version
// is never newer.
bool isNewerVersion(const QString& published, const QString& current);
