/*
 * Escapes text for JavaScript string literals one UTF-16 unit at a time, checks number texts
 * against a strict pattern, and builds the step call from an integer.
 */
#include "browser/ScriptText.h"

#include <QRegularExpression>

namespace {

QString unicodeEscape(char16_t c) {
    return QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString jsStringContent(const QString& value) {
    QString out;
    // Escaping only lengthens the text, so the input size is the least the output needs.
    out.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\'':
            out += QStringLiteral("\\'");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'<':
        case u'>':
        // JavaScript treats U+2028 and U+2029 as line terminators, which could break a literal.
        case 0x2028:
        case 0x2029:
            out += unicodeEscape(c);
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += unicodeEscape(c);
            else
                out += ch;
        }
    }
    return out;
}

QString jsNumberText(const QString& value) {
    // Accepts '-1.5e3', '.5', '7.' and 'Infinity'; ' 1', '0x10' and '1,000' all fail and become
    // NaN.
    static const QRegularExpression number(
        QStringLiteral(R"(^(?:[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|NaN|[-+]?Infinity)$)"));
    return number.match(value).hasMatch() ? value : QStringLiteral("NaN");
}

QString updateStepCall(int step) {
    // Step 12 gives app.updateStep("12"); with the step as a string argument, not a number.
    return QStringLiteral("app.updateStep(\"") + QString::number(step) + QStringLiteral("\");");
}
