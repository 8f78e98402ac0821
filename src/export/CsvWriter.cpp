#include "export/CsvWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"
#include "export/UnwritableCharacters.h"

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Rows are gathered as text and written as UTF-8 about this many characters at a time.
constexpr qsizetype kFlushChars = 32 * 1024;

bool startsLikeFormula(QStringView field) {
    static constexpr char16_t formulaStarts[] = u"=+-@\t\r";
    return !field.isEmpty() &&
           std::char_traits<char16_t>::find(formulaStarts, 6, field.front().unicode());
}

struct FieldScan {
    bool needsQuotes = false; // a comma, a double quote or a line break
    bool hasNul = false;
};

// One pass over the field for every character that matters to CSV.
FieldScan scan(QStringView field) {
    FieldScan result;
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u > u',') // every character of interest sorts below the comma
            continue;
        if (u == 0)
            result.hasNul = true;
        else if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            result.needsQuotes = true;
    }
    return result;
}

// Appends the field, with an apostrophe first when asked, in quotes (inner quotes doubled) when
// asked.
void appendQuoted(QString& text, QStringView field, bool apostrophe, bool quoted) {
    if (quoted)
        text += u'"';
    if (apostrophe)
        text += u'\'';
    if (!quoted) {
        text += field;
        return;
    }
    qsizetype start = 0;
    for (qsizetype quote; (quote = field.indexOf(u'"', start)) >= 0; start = quote + 1) {
        text += field.sliced(start, quote + 1 - start);
        text += u'"';
    }
    text += field.sliced(start);
    text += u'"';
}

// Appends one cell: NUL dropped, guarded against formulas, quoted where needed.
void appendCell(QString& text, const QString& cell) {
    const FieldScan scanned = scan(cell);
    if (!scanned.hasNul) {
        appendQuoted(text, cell, startsLikeFormula(cell), scanned.needsQuotes);
        return;
    }
    const QString kept = withoutNulCharacters(cell);
    appendQuoted(text, kept, startsLikeFormula(kept), scanned.needsQuotes);
}

template <typename Cells> void appendLine(QString& text, const Cells& cells) {
    bool first = true;
    for (const QString& cell : cells) {
        if (!std::exchange(first, false))
            text += u',';
        appendCell(text, cell);
    }
    text += u"\r\n"_s;
}

void flush(QIODevice& out, QString& text) {
    writeExportBytes(out, text.toUtf8());
    text.resize(0); // keeps its capacity for the next rows
}

} // namespace

QString CsvWriter::quoteField(const QString& field) {
    QString quoted;
    appendQuoted(quoted, field, false, scan(field).needsQuotes);
    return quoted;
}

QString CsvWriter::formulaSafeText(const QString& field) {
    return startsLikeFormula(field) ? u'\'' + field : field;
}

void CsvWriter::write(QIODevice& out, const ExportSlice& slice) {
    writeExportBytes(out, QByteArray("\xEF\xBB\xBF"));
    QString text;
    text.reserve(kFlushChars + 4096);
    appendLine(text, ExportColumns::titles());
    slice.forEach([&](const CollectedRecord& record, qsizetype number) {
        appendLine(text, ExportColumns::cells(record, number, slice.titlePrefix));
        if (text.size() >= kFlushChars)
            flush(out, text);
    });
    flush(out, text);
}
