#include "export/UnwritableCharacters.h"

#include <algorithm>

QString withoutNulCharacters(const QString& text) {
    if (!text.contains(QChar(0)))
        return text;
    QString kept = text;
    kept.remove(QChar(0));
    return kept;
}

namespace {

bool isXmlControlAllowed(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// True for every character the slow path has to look at: forbidden ones and any surrogate
// (whether it is paired is decided there).
bool needsXmlCheck(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && !isXmlControlAllowed(u)) || u == 0xFFFE || u == 0xFFFF ||
           QChar::isSurrogate(u);
}

} // namespace

QString withoutXmlForbiddenCharacters(const QString& text) {
    // Nearly every cell is clean: hand it back shared instead of copying it.
    if (std::none_of(text.cbegin(), text.cend(), needsXmlCheck))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && !isXmlControlAllowed(c))
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                kept += text.at(i);
                kept += text.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        kept += QChar(c);
    }
    return kept;
}
