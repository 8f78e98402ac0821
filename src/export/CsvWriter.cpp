#include "export/CsvWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"
#include "export/UnwritableCharacters.h"

#include <QStringEncoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Rows are gathered as UTF-8 and written about this many bytes at a time.
constexpr qsizetype kFlushBytes = 64 * 1024;

bool startsLikeFormula(QStringView field) {
    static constexpr char16_t formulaStarts[] = u"=+-@\t\r";
    return !field.isEmpty() &&
           std::char_traits<char16_t>::find(formulaStarts, 6, field.front().unicode());
}

// What a field holds that matters to CSV, as bits.
enum FieldScan : unsigned {
    NeedsQuotes = 1, // a comma, a double quote or a line break
    HasNul = 2,
    HasSurrogate = 4,
};

unsigned scanCharacter(char16_t u) {
    return (u == u',' || u == u'"' || u == u'\r' || u == u'\n' ? NeedsQuotes : 0u) |
           (u == 0 ? HasNul : 0u) | ((u & 0xF800) == 0xD800 ? HasSurrogate : 0u);
}

// One pass over the field for every character that matters to CSV. Most fields have none of
// them; eight characters are looked at in one step where the processor allows.
unsigned scan(QStringView field) {
    const char16_t* at = field.utf16();
    const char16_t* const end = at + field.size();
    unsigned found = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi16(',');
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i surrogateMask = _mm_set1_epi16(short(0xF800));
    const __m128i surrogateBits = _mm_set1_epi16(short(0xD800));
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i quoting =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, comma), _mm_cmpeq_epi16(units, quote)),
                         _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        const __m128i nul = _mm_cmpeq_epi16(units, zero);
        const __m128i surrogate =
            _mm_cmpeq_epi16(_mm_and_si128(units, surrogateMask), surrogateBits);
        found |= (_mm_movemask_epi8(quoting) ? NeedsQuotes : 0u) |
                 (_mm_movemask_epi8(nul) ? HasNul : 0u) |
                 (_mm_movemask_epi8(surrogate) ? HasSurrogate : 0u);
    }
#endif
    for (; at != end; ++at)
        found |= scanCharacter(*at);
    return found;
}

// Rows encoded straight to UTF-8 as they are gathered, so no UTF-16 copy of them is built.
class Utf8Text {
public:
    Utf8Text() { m_bytes.reserve(kFlushBytes + 4096); }

    void operator+=(char16_t ascii) { m_bytes += char(ascii); }
    // Text without surrogates (the encoder and QString::toUtf8 differ on unpaired ones).
    void operator+=(QStringView text) {
        const qsizetype used = m_bytes.size();
        m_bytes.resize(used + text.size() * 3); // a UTF-16 unit takes at most three bytes
        char* end = m_encoder.appendToBuffer(m_bytes.data() + used, text);
        m_bytes.truncate(end - m_bytes.constData());
    }
    void appendEncoded(const QByteArray& utf8) { m_bytes += utf8; }

    qsizetype size() const { return m_bytes.size(); }
    void writeTo(QIODevice& out) {
        writeExportBytes(out, m_bytes);
        m_bytes.resize(0); // keeps its capacity for the next rows
    }

private:
    QByteArray m_bytes;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

// Appends the field, with an apostrophe first when asked, in quotes (inner quotes doubled) when
// asked.
template <typename Text>
void appendQuoted(Text& text, QStringView field, bool apostrophe, bool quoted) {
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
void appendCell(Utf8Text& text, const QString& cell) {
    const unsigned scanned = scan(cell);
    if (!(scanned & (HasNul | HasSurrogate))) {
        appendQuoted(text, cell, startsLikeFormula(cell), scanned & NeedsQuotes);
        return;
    }
    // Rare cells go through QString::toUtf8, which writes an unpaired surrogate as '?'.
    const QString kept = withoutNulCharacters(cell);
    QString quoted;
    appendQuoted(quoted, kept, startsLikeFormula(kept), scanned & NeedsQuotes);
    text.appendEncoded(quoted.toUtf8());
}

void appendLine(Utf8Text& text, const QStringList& cells) {
    bool first = true;
    for (const QString& cell : cells) {
        if (!std::exchange(first, false))
            text += u',';
        appendCell(text, cell);
    }
    text += u'\r';
    text += u'\n';
}

void appendRecordLine(Utf8Text& text, const CollectedRecord& record, qsizetype number,
                      const QString& titlePrefix, ExportColumns::MadeCells& made) {
    bool first = true;
    ExportColumns::forEachCell(record, number, titlePrefix, made, [&](const QString& cell) {
        if (!std::exchange(first, false))
            text += u',';
        appendCell(text, cell);
    });
    text += u'\r';
    text += u'\n';
}

} // namespace

QString CsvWriter::quoteField(const QString& field) {
    QString quoted;
    appendQuoted(quoted, field, false, scan(field) & NeedsQuotes);
    return quoted;
}

QString CsvWriter::formulaSafeText(const QString& field) {
    return startsLikeFormula(field) ? u'\'' + field : field;
}

void CsvWriter::write(QIODevice& out, const ExportSlice& slice) {
    writeExportBytes(out, QByteArray("\xEF\xBB\xBF"));
    Utf8Text text;
    appendLine(text, ExportColumns::titles());
    ExportColumns::MadeCells made;
    slice.forEach([&](const CollectedRecord& record, qsizetype number) {
        appendRecordLine(text, record, number, slice.titlePrefix, made);
        if (text.size() >= kFlushBytes)
            text.writeTo(out);
    });
    text.writeTo(out);
}
