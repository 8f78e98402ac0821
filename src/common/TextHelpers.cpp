/*
 * Text helpers for splitting, trimming blanks and control characters, testing for CJK ideographs,
 * decoding backslash-u escapes, and measuring the column width of text in a terminal. The view
 * overloads trim without copying, and the QString overload copies only when something was removed.
 */
#include "common/TextHelpers.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The East Asian Wide and Fullwidth blocks that a terminal draws two columns wide.
bool isWide(char32_t c) {
    // Inclusive ranges of code points; a match in any range makes the character two columns wide.
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kWide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
        {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    return std::any_of(std::begin(kWide), std::end(kWide),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

} // namespace

QStringList splitText(const QString& text, const QString& separator) {
    // An empty separator would split between every character, so the text is returned whole
    // instead.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QStringView trimSpaceAndControl(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    // When every character is U+0020 or below, begin meets end and the result is an empty view.
    return text.sliced(begin, end - begin);
}

QString trimSpaceAndControl(const QString& text) {
    const QStringView trimmed = trimSpaceAndControl(QStringView(text));
    // Returning text itself lets an untrimmed string share its data instead of being copied.
    return trimmed.size() == text.size() ? text : trimmed.toString(); // shared when unchanged
}

QStringView trimTrailingSeparator(QStringView text, QChar separator) {
    const QStringView trimmed = trimSpaceAndControl(text);
    // The returned view points into the caller's text, which must outlive it.
    if (!trimmed.isEmpty() && trimmed.back() == separator && trimmed.size() == text.size())
        return text.chopped(1);
    return trimmed;
}

bool containsCjkIdeograph(const QString& text) {
    for (const QChar c : text) {
        // The scan ends at the first U+0000, so ideographs after it are not seen.
        if (c.unicode() == 0)
            return false;
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    }
    return false;
}

QString decodeUnicodeEscapes(const QString& text) {
    static const QString escape = QStringLiteral("\\u");
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(escape, from); at >= 0; at = text.indexOf(escape, from)) {
        result += QStringView(text).mid(from, at - from);
        const QStringView digits = QStringView(text).mid(at + 2, 4);
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
            throw std::invalid_argument("malformed \\u escape: '" +
                                        digits.toString().toStdString() + "'");
        result += QChar(char16_t(digits.toUInt(nullptr, 16)));
        // Resumes after the consumed digits, so decoded characters are never scanned again for
        // escapes.
        from = at + 2 + digits.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

int displayWidth(QStringView text) {
    int width = 0;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF counts once: an emoji in the wide
    // ranges adds 2, not one column per half.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        // Combining marks, controls and format characters take no column of their own: «中a» is 3
        // wide, and «e» followed by a combining accent is 1.
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
            category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}
