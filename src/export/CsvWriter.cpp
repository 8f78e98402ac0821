#include "export/CsvWriter.h"

#include "export/CsvFieldScan.h"
#include "export/ExportColumns.h"
#include "export/ExportOutput.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace CsvFieldScan;

// Rows are gathered and written about this many bytes at a time.
constexpr qsizetype kFlushBytes = 64 * 1024;

// Bytes gathered for writing. A row is many small pieces, so they are copied into space kept
// ahead rather than appended one call and one capacity check each.
class ByteBuffer {
public:
    ByteBuffer() : m_bytes(std::size_t(2 * kFlushBytes)) {}

    void append(QByteArrayView bytes) {
        if (m_bytes.size() - m_used < std::size_t(bytes.size()))
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + std::size_t(bytes.size())));
        if (!bytes.isEmpty())
            std::memcpy(m_bytes.data() + m_used, bytes.data(), std::size_t(bytes.size()));
        m_used += std::size_t(bytes.size());
    }
    void append(char byte) { append(QByteArrayView(&byte, 1)); }

    qsizetype size() const { return qsizetype(m_used); }
    void writeTo(QIODevice& out) {
        writeExportBytes(out, QByteArray::fromRawData(m_bytes.data(), qsizetype(m_used)));
        m_used = 0;
    }

private:
    std::vector<char> m_bytes;
    std::size_t m_used = 0;
};

bool startsLikeFormula(QByteArrayView field) {
    if (field.isEmpty())
        return false;
    switch (field.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Appends the field, with an apostrophe first when asked, in quotes (inner quotes doubled) when
// asked.
void appendQuoted(ByteBuffer& text, QByteArrayView field, bool apostrophe, bool quoted) {
    if (quoted)
        text.append('"');
    if (apostrophe)
        text.append('\'');
    if (!quoted) {
        text.append(field);
        return;
    }
    qsizetype start = 0;
    for (qsizetype quote; (quote = field.indexOf('"', start)) >= 0; start = quote + 1) {
        text.append(field.sliced(start, quote + 1 - start));
        text.append('"');
    }
    text.append(field.sliced(start));
    text.append('"');
}

// Appends one cell: NUL dropped, guarded against formulas, quoted where needed.
void appendCell(ByteBuffer& text, QByteArrayView cell) {
    const unsigned scanned = scan(cell);
    if (!(scanned & HasNul)) {
        appendQuoted(text, cell, startsLikeFormula(cell), scanned & NeedsQuotes);
        return;
    }
    QByteArray kept = cell.toByteArray();
    kept.removeIf([](char c) { return c == '\0'; });
    appendQuoted(text, kept, startsLikeFormula(kept), scanned & NeedsQuotes);
}

// The cells that are made rather than taken from the record, kept from row to row so that their
// storage is reused.
class MadeCells {
public:
    explicit MadeCells(const QString& titlePrefix) : m_titlePrefix(titlePrefix.toUtf8()) {}

    bool hasTitlePrefix() const { return !m_titlePrefix.isEmpty(); }

    QByteArrayView number(qsizetype number) {
        char* const end = m_digits + sizeof m_digits;
        char* first = end;
        for (qulonglong rest = qulonglong(number); first == end || rest > 0; rest /= 10)
            *--first = char('0' + rest % 10);
        return QByteArrayView(first, end);
    }
    QByteArrayView title(QByteArrayView title) {
        if (!hasTitlePrefix())
            return title;
        m_title.resize(0); // keeps its capacity
        m_title += m_titlePrefix;
        m_title += title;
        return m_title;
    }
    // "x,y" when both coordinates are present, else empty (as ExportColumns::cells).
    QByteArrayView coordinates(QByteArrayView x, QByteArrayView y) {
        m_coordinates.resize(0);
        if (!x.isEmpty() && !y.isEmpty()) {
            m_coordinates += x;
            m_coordinates += ',';
            m_coordinates += y;
        }
        return m_coordinates;
    }

private:
    QByteArray m_titlePrefix;
    char m_digits[24];
    QByteArray m_title;
    QByteArray m_coordinates;
};

// One row under ExportColumns::titles().
void appendRecordLine(ByteBuffer& text, const RecordBytes& record, qsizetype number,
                      MadeCells& made) {
    using F = RecordBytes;
    struct Cell {
        QByteArrayView bytes;
        bool madeHere; // not one of the record's own texts
    };
    const bool prefixed = made.hasTitlePrefix();
    const Cell cells[] = {{made.number(number), true},
                          {made.title(record.field(F::Title)), prefixed},
                          {record.field(F::Mobile), false},
                          {record.field(F::Phone), false},
                          {record.field(F::Address), false},
                          {record.field(F::City), false},
                          {record.field(F::Keyword), false},
                          {record.field(F::Source), false},
                          {made.coordinates(record.field(F::X), record.field(F::Y)), true},
                          {record.field(F::Url), false}};
    static_assert(std::size(cells) == ExportColumns::kColumnCount);
    // Most records hold no byte that matters to CSV: one scan over all their texts at once then
    // settles each of their own cells, which need neither quotes nor NUL taken out.
    const bool plainTexts = scan(record.text()) == 0;
    bool first = true;
    for (const Cell& cell : cells) {
        if (!std::exchange(first, false))
            text.append(',');
        if (plainTexts && !cell.madeHere)
            appendQuoted(text, cell.bytes, startsLikeFormula(cell.bytes), false);
        else
            appendCell(text, cell.bytes);
    }
    text.append("\r\n");
}

void appendTitleLine(ByteBuffer& text) {
    bool first = true;
    for (const QString& title : ExportColumns::titles()) {
        if (!std::exchange(first, false))
            text.append(',');
        appendCell(text, title.toUtf8());
    }
    text.append("\r\n");
}

} // namespace

void CsvWriter::write(QIODevice& out, const ExportSlice& slice) {
    ByteBuffer text;
    text.append("\xEF\xBB\xBF");
    appendTitleLine(text);
    MadeCells made(slice.titlePrefix);
    slice.forEachBytes([&](const RecordBytes& record, qsizetype number) {
        appendRecordLine(text, record, number, made);
        if (text.size() >= kFlushBytes)
            text.writeTo(out);
    });
    text.writeTo(out);
}
