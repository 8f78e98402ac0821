#include "records/PhoneSplit.h"

#include "common/TextHelpers.h"

namespace PhoneSplit {

QString removePhoneLabel(const QString& phoneText) {
    QString text = phoneText;
    if (!text.contains(u"电话"))
        return text;
    for (const QStringView label : {u"电话:", u"电话："}) {
        const qsizetype at = text.indexOf(label);
        if (at >= 0)
            text.remove(at, label.size());
    }
    return text;
}

QString normalizePhoneText(const QString& phoneText) {
    QString text = phoneText;
    for (const QChar separator : {u',', u'，', u';', u'|', u'/'})
        text.replace(separator, u' ');
    text.replace(u'(', QStringLiteral(" ("));
    return trimSpaceAndControl(text);
}

namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The next mobile number at or after pos: a "1" and ten more ASCII digits, leftmost first, as
// the sources write them. Numbers never overlap, and words of the text are separated by
// characters that are not digits, so one pass over the whole text finds what a search in each
// word would. Empty when there is none.
QStringView nextMobileNumber(QStringView text, qsizetype& pos) {
    constexpr qsizetype kLength = 11;
    while (pos + kLength <= text.size()) {
        if (text[pos] != u'1') {
            ++pos;
            continue;
        }
        qsizetype digits = 1;
        while (digits < kLength && isAsciiDigit(text[pos + digits]))
            ++digits;
        if (digits == kLength) {
            const QStringView number = text.sliced(pos, kLength);
            pos += kLength;
            return number;
        }
        pos += digits; // none of these digits can start a number that fits before the break
    }
    pos = text.size();
    return {};
}

// QString::remove(QString) for a part that is a view: no copy of the part is made.
void removeEvery(QString& text, QStringView part) {
    qsizetype at = text.indexOf(part);
    if (at < 0)
        return;
    QString kept;
    kept.reserve(text.size() - part.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(part, from)) {
        kept += QStringView(text).sliced(from, at - from);
        from = at + part.size();
    }
    kept += QStringView(text).sliced(from);
    text = std::move(kept);
}

} // namespace

PhoneParts splitPhoneText(const QString& normalizedText) {
    PhoneParts parts;
    if (normalizedText.isEmpty())
        return parts;
    parts.landline = normalizedText;
    qsizetype pos = 0;
    for (QStringView number = nextMobileNumber(normalizedText, pos); !number.isEmpty();
         number = nextMobileNumber(normalizedText, pos)) {
        parts.mobile += number;
        parts.mobile += u' ';
        removeEvery(parts.landline, number);
    }
    return parts;
}

PhoneParts finishPhoneParts(const PhoneParts& parts) {
    const auto finish = [](const QString& text) {
        // Every step keeps a part of the text, so the result is shared when nothing was cut.
        const QStringView finished = trimSpaceAndControl(
            trimTrailingSeparator(trimTrailingSeparator(QStringView(text), u';'), u','));
        return finished.size() == text.size() ? text : finished.toString();
    };
    return {finish(parts.mobile), finish(parts.landline)};
}

} // namespace PhoneSplit
