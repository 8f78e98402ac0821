#pragma once

#include <QString>

// Helpers for putting values into the texts of scripts injected into pages.

// The value as the content of a JavaScript string literal (single or double quoted): quotes,
// backslashes, line breaks and the characters of "</script>" are escaped, so the value can
// neither end the literal nor the script element around it. Ordinary text comes back unchanged.
QString jsStringContent(const QString& value);

// The page's call that sets the step of its job slot: app.updateStep("<step>"); the step goes
// as its decimal text, as the step rules read it.
QString updateStepCall(int step);

// The value as a JavaScript number: a decimal number (or NaN / Infinity) comes back unchanged,
// anything else becomes NaN, so a value from a page can never add code to a script.
QString jsNumberText(const QString& value);
