#pragma once

#include <QString>

// A phone text split into its mobile numbers and the rest (the landline text).
struct PhoneParts {
    QString mobile;   // mobile numbers in order of appearance, each followed by one blank
    QString landline; // the phone text with those numbers removed

    bool operator==(const PhoneParts&) const = default;
};

// The pure steps record intake applies to a source's phone text, in the order it applies them.
// Each takes its text by value and works in place, so a chain of them handing on their results
// copies a text only where a step changes one that is still shared.
namespace PhoneSplit {

// Drops the first "电话:" and then the first "电话：" label when the text mentions "电话".
QString removePhoneLabel(QString phoneText);

// Turns the separators ",", "，", ";", "|" and "/" into blanks, puts a blank before every "("
// and trims the result.
QString normalizePhoneText(QString phoneText);

// Takes every "1" followed by ten digits out of each word of the normalised text (words as
// splitDelimitedText cuts them) into the mobile text; the landline text is the normalised text
// with every occurrence of those numbers removed, not yet trimmed.
PhoneParts splitPhoneText(QString normalizedText);

// Final form of both texts: one trailing ";" and then one trailing "," removed, then trimmed.
PhoneParts finishPhoneParts(PhoneParts parts);

} // namespace PhoneSplit
