#pragma once

#include <QString>

#include <optional>

// Reading the step texts that page scripts send through `app.updateStep`.
namespace StepText {

// The text read as a decimal integer (an optional sign, then digits, nothing else); nothing
// for any other text, including one with blanks around it.
std::optional<int> decimalValue(const QString& text);

} // namespace StepText
