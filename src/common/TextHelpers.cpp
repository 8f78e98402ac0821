#include "common/TextHelpers.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QStringList splitText(const QString& text, const QString& separator) {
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
    return text.sliced(begin, end - begin);
}

QString trimSpaceAndControl(const QString& text) {
    const QStringView trimmed = trimSpaceAndControl(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString(); // shared when unchanged
}

QStringView trimTrailingSeparator(QStringView text, QChar separator) {
    const QStringView trimmed = trimSpaceAndControl(text);
    if (!trimmed.isEmpty() && trimmed.back() == separator && trimmed.size() == text.size())
        return text.chopped(1);
    return trimmed;
}

bool containsCjkIdeograph(const QString& text) {
    for (const QChar c : text) {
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
        from = at + 2 + digits.size();
    }
    result += QStringView(text).mid(from);
    return result;
}
