/*
 * Turns records into vCard 3.0 cards. Each field becomes a text line with its text values escaped,
 * then every line is encoded as UTF-8 and folded to 75 octets. write passes each record of the
 * slice through card, in the order forEach visits them, and hands the bytes to writeExportBytes.
 */
#include "export/VCardWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"
#include "export/UnwritableCharacters.h"

using namespace Qt::StringLiterals;

namespace {

// Octets per physical line before its CRLF; a continuation line spends one of them on its leading
// blank.
constexpr qsizetype kMaxLineOctets = 75;

QString escapeText(const QString& original) {
    const QString text = withoutNulCharacters(original);
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Example: a,b;c\d becomes a\,b\;c\\d.
        if (c == u'\\' || c == u',' || c == u';') {
            escaped += u'\\';
            escaped += c;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF, CR and LF each become one escaped line break.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            escaped += u"\\n"_s;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// One content line, folded so that no physical line exceeds 75 octets before its CRLF.
QByteArray foldedLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    QByteArray folded;
    qsizetype pos = 0;
    qsizetype room = kMaxLineOctets;
    // Example: a 160-octet ASCII line gives physical lines of 75 octets, then a blank plus 74,
    // then a blank plus 11.
    while (utf8.size() - pos > room) {
        qsizetype cut = pos + room;
        // Backing up over continuation bytes moves the cut to the start of a multi-byte character,
        // so the character goes whole to the next line; at(cut) is in range because the loop runs
        // only while more than room octets remain.
        while (cut > pos && isUtf8Continuation(utf8.at(cut)))
            --cut;
        folded += utf8.mid(pos, cut - pos) + "\r\n ";
        pos = cut;
        room = kMaxLineOctets - 1; // the leading blank of a continuation line counts
    }
    return folded + utf8.mid(pos) + "\r\n";
}

QString noteText(const CollectedRecord& record) {
    // Only non-empty trimmed values get their label; with only city and source set the note reads
    // 城市：X 数据源：Y.
    const QList<std::pair<QString, QString>> parts = {{u"城市："_s, record.city.trimmed()},
                                                      {u"关键字："_s, record.keyword.trimmed()},
                                                      {u"数据源："_s, record.source.trimmed()}};
    QStringList labelled;
    for (const auto& [label, value] : parts)
        if (!value.isEmpty())
            labelled << label + value;
    return labelled.join(u' ');
}

// A URL value is not text: it keeps its commas and semicolons, but a line break would end the
// card's line, so it is dropped.
QString urlValue(const QString& url) {
    QString value = withoutNulCharacters(url.trimmed());
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}

} // namespace

QByteArray VCardWriter::card(const CollectedRecord& record, const QString& titlePrefix) {
    // The prefix is joined before escaping, so its commas and semicolons are escaped too; N holds
    // the name as family name with the other four components empty.
    const QString name = escapeText(titlePrefix + record.title);
    QStringList lines = {u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"N:"_s + name + u";;;;"_s,
                         u"FN:"_s + name, u"ORG:"_s + name};
    for (const QString& mobile : ExportColumns::mobileNumbers(record))
        lines << u"TEL;TYPE=CELL:"_s + escapeText(mobile);
    if (const QString landline = record.phone.trimmed(); !landline.isEmpty())
        lines << u"TEL;TYPE=WORK:"_s + escapeText(landline);
    // The whole address goes into the street component; the others stay empty.
    if (const QString address = record.address.trimmed(); !address.isEmpty())
        lines << u"ADR;TYPE=WORK:;;"_s + escapeText(address) + u";;;;"_s;
    if (const QString url = urlValue(record.url); !url.isEmpty())
        lines << u"URL:"_s + url;
    if (const QString note = noteText(record); !note.isEmpty())
        lines << u"NOTE:"_s + escapeText(note);
    lines << u"END:VCARD"_s;

    QByteArray bytes;
    for (const QString& line : lines)
        bytes += foldedLine(line);
    return bytes;
}

void VCardWriter::write(QIODevice& out, const ExportSlice& slice) {
    slice.forEach([&](const CollectedRecord& record, qsizetype) {
        writeExportBytes(out, card(record, slice.titlePrefix));
    });
}
