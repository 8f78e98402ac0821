/*
 * Converts step texts only after a strict decimal pattern accepts them.
 */
#include "browser/StepText.h"

#include <QRegularExpression>

namespace StepText {

std::optional<int> decimalValue(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+$"));
    // Rejects blanks, '1.0' and '0x1' before toInt applies its own rules.
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Digits that overflow int, e.g. '3000000000', fail here.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace StepText
