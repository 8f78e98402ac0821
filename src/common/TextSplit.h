#pragma once

#include <QString>
#include <QStringList>

// Cuts text into words the way the exclusion-word edits and the phone texts are read: a run of
// blanks or control characters (anything up to U+0020) separates words, and so does every ",".
// A word that starts with a double quote runs to the closing quote, with the quotes removed and
// two double quotes inside standing for one. Two commas in a row give an empty word, and a
// comma at the very end adds one empty word. Leading and trailing blanks give no word.
QStringList splitDelimitedText(const QString& text);
