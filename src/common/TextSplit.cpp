#include "common/TextSplit.h"

namespace {

constexpr QChar Delimiter = u',';
constexpr QChar Quote = u'"';

bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

qsizetype skipBlanks(const QString& text, qsizetype pos) {
    while (pos < text.size() && isBlankOrControl(text.at(pos)))
        ++pos;
    return pos;
}

// Reads a quoted word starting at the opening quote at pos; returns the word and moves pos past
// the closing quote (or to the end when the quote is never closed).
QString readQuotedWord(const QString& text, qsizetype& pos) {
    QString word;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c != Quote) {
            word += c;
            continue;
        }
        if (pos < text.size() && text.at(pos) == Quote) {
            word += Quote;
            ++pos;
            continue;
        }
        break;
    }
    return word;
}

QString readPlainWord(const QString& text, qsizetype& pos) {
    const qsizetype start = pos;
    while (pos < text.size() && !isBlankOrControl(text.at(pos)) && text.at(pos) != Delimiter)
        ++pos;
    return text.mid(start, pos - start);
}

} // namespace

QStringList splitDelimitedText(const QString& text) {
    QStringList words;
    qsizetype pos = skipBlanks(text, 0);
    while (pos < text.size()) {
        words << (text.at(pos) == Quote ? readQuotedWord(text, pos) : readPlainWord(text, pos));
        pos = skipBlanks(text, pos);
        if (pos < text.size() && text.at(pos) == Delimiter) {
            if (pos + 1 == text.size())
                words << QString();
            pos = skipBlanks(text, pos + 1);
        }
    }
    return words;
}
