#include "records/PhoneSplit.h"

#include "common/TextHelpers.h"

#include <algorithm>

namespace PhoneSplit {

QString removePhoneLabel(QString text) {
    if (!text.contains(u"电话"))
        return text;
    for (const QStringView label : {u"电话:", u"电话："}) {
        const qsizetype at = text.indexOf(label);
        if (at >= 0)
            text.remove(at, label.size());
    }
    return text;
}

namespace {

// Cuts the text to its part, in place: a text of its own is not copied.
void keepOnly(QString& text, QStringView part) {
    if (part.size() == text.size())
        return;
    if (part.isEmpty()) {
        text.resize(0);
        return;
    }
    const qsizetype begin = part.data() - text.constData();
    text.truncate(begin + part.size());
    text.remove(0, begin);
}

} // namespace

QString normalizePhoneText(QString text) {
    for (const QChar separator : {u',', u'，', u';', u'|', u'/'})
        text.replace(separator, u' ');
    text.replace(u'(', QStringLiteral(" ("));
    keepOnly(text, trimSpaceAndControl(QStringView(text)));
    return text;
}

namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

constexpr qsizetype kMobileLength = 11;

// The next mobile number at or after pos: a "1" and ten more ASCII digits, leftmost first, as
// the sources write them. Numbers never overlap, and words of the text are separated by
// characters that are not digits, so one pass over the whole text finds what a search in each
// word would. Empty when there is none.
QStringView nextMobileNumber(QStringView text, qsizetype& pos) {
    while (pos + kMobileLength <= text.size()) {
        if (text[pos] != u'1') {
            ++pos;
            continue;
        }
        qsizetype digits = 1;
        while (digits < kMobileLength && isAsciiDigit(text[pos + digits]))
            ++digits;
        if (digits == kMobileLength) {
            const QStringView number = text.sliced(pos, kMobileLength);
            pos += kMobileLength;
            return number;
        }
        pos += digits; // none of these digits can start a number that fits before the break
    }
    pos = text.size();
    return {};
}

// QString::remove(QString) for a part that is a view, done in place: what is kept moves up over
// what is removed, behind the point where the search goes on.
void removeEvery(QString& text, QStringView part) {
    qsizetype at = text.indexOf(part);
    if (at < 0)
        return;
    QChar* const chars = text.data();
    qsizetype kept = at;
    qsizetype from = at + part.size();
    for (at = text.indexOf(part, from); at >= 0; at = text.indexOf(part, from)) {
        std::copy(chars + from, chars + at, chars + kept);
        kept += at - from;
        from = at + part.size();
    }
    std::copy(chars + from, chars + text.size(), chars + kept);
    text.truncate(kept + text.size() - from);
}

} // namespace

PhoneParts splitPhoneText(QString normalizedText) {
    PhoneParts parts;
    if (normalizedText.isEmpty())
        return parts;
    qsizetype pos = 0;
    for (QStringView number = nextMobileNumber(normalizedText, pos); !number.isEmpty();
         number = nextMobileNumber(normalizedText, pos)) {
        parts.mobile += number;
        parts.mobile += u' ';
    }
    // Each number in turn is taken out of the text, which becomes the landline text; the numbers
    // are read from the mobile text, as the landline text changes under the removals.
    parts.landline = std::move(normalizedText);
    for (qsizetype at = 0; at < parts.mobile.size(); at += kMobileLength + 1)
        removeEvery(parts.landline, QStringView(parts.mobile).sliced(at, kMobileLength));
    return parts;
}

PhoneParts finishPhoneParts(PhoneParts parts) {
    for (QString* text : {&parts.mobile, &parts.landline}) {
        // Every step keeps a part of the text, so a text of its own is cut in place.
        keepOnly(*text, trimSpaceAndControl(trimTrailingSeparator(
                            trimTrailingSeparator(QStringView(*text), u';'), u',')));
    }
    return parts;
}

} // namespace PhoneSplit
