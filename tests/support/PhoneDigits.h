#pragma once

#include <QString>

// The digits of a phone text: a place's telephone as the simulator lists it and as the archive
// keeps it (split into mobile and landline, or written another way) compare equal by them.
inline QString phoneDigits(const QString& text) {
    QString only;
    for (const QChar c : text)
        if (c.isDigit())
            only += c;
    return only;
}
