#include "records/PhoneSplit.h"

#include "common/TextHelpers.h"
#include "common/TextSplit.h"

#include <QRegularExpression>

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

PhoneParts splitPhoneText(const QString& normalizedText) {
    // ASCII digits only, as the numbers are written by the sources.
    static const QRegularExpression mobileNumber(QStringLiteral("1[0-9]{10}"));
    PhoneParts parts;
    if (normalizedText.isEmpty())
        return parts;
    parts.landline = normalizedText;
    for (const QString& word : splitDelimitedText(normalizedText)) {
        auto matches = mobileNumber.globalMatch(trimSpaceAndControl(word));
        while (matches.hasNext()) {
            const QString number = matches.next().captured();
            parts.mobile += number + u' ';
            parts.landline.remove(number);
        }
    }
    return parts;
}

PhoneParts finishPhoneParts(const PhoneParts& parts) {
    const auto finish = [](const QString& text) {
        return trimSpaceAndControl(trimTrailingSeparator(trimTrailingSeparator(text, u';'), u','));
    };
    return {finish(parts.mobile), finish(parts.landline)};
}

} // namespace PhoneSplit
