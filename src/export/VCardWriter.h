#pragma once

#include "export/ExportSlice.h"

#include <QByteArray>
#include <QIODevice>

// Contact cards, vCard 3.0, one card per record, UTF-8, CRLF line ends. Text values have
// backslash, comma, semicolon and line breaks escaped; lines longer than 75 octets are folded
// (CRLF and one blank) without cutting a UTF-8 sequence.
class VCardWriter {
public:
    static void write(QIODevice& out, const ExportSlice& slice);
    static QByteArray card(const CollectedRecord& record, const QString& titlePrefix);
};
