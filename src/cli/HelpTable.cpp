#include "cli/HelpTable.h"

#include "common/TextHelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIndent = 2;
constexpr int kGap = 2;
// The names column never takes more than this; longer names put the description on the next
// line.
constexpr int kMaxNamesWidth = 30;

bool isClosingPunctuation(QChar c) {
    static const QString kClosing = u"，。、；：！？）》」』】,.;:!?)"_s;
    return kClosing.contains(c);
}

bool isWideChar(QChar c) {
    return displayWidth(QStringView(&c, 1)) == 2;
}

// The pieces a line may break between: a run of Latin characters (a word, an option name, a
// list like «amap|360»), a single wide character, or a blank; closing punctuation stays with
// the piece before it.
QStringList breakablePieces(const QString& text) {
    QStringList pieces;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i + 1;
        if (text[i].isHighSurrogate() && end < text.size())
            ++end;
        else if (!text[i].isSpace() && !isWideChar(text[i]))
            while (end < text.size() && !text[end].isSpace() && !isWideChar(text[end]))
                ++end;
        while (end < text.size() && isClosingPunctuation(text[end]))
            ++end;
        pieces << text.mid(i, end - i);
        i = end;
    }
    return pieces;
}

// The text in lines of at most width columns (a single piece wider than that stands alone).
QStringList wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    int used = 0;
    for (const QString& piece : breakablePieces(text)) {
        const int pieceWidth = displayWidth(piece);
        const bool blank = piece.trimmed().isEmpty();
        if (used > 0 && used + pieceWidth > width) {
            lines << line;
            line.clear();
            used = 0;
        }
        if (used == 0 && blank)
            continue; // no line starts with a blank
        line += piece;
        used += pieceWidth;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    for (QString& l : lines)
        while (l.endsWith(u' '))
            l.chop(1);
    return lines;
}

QString spaces(int count) {
    return QString(std::max(count, 0), u' ');
}

} // namespace

HelpTable::HelpTable(QString usage, QString description)
    : m_usage(std::move(usage)), m_description(std::move(description)) {}

void HelpTable::addRow(const QString& names, const QString& description) {
    m_rows.append({names, description});
}

QString HelpTable::text(int lineWidth) const {
    int namesWidth = 0;
    for (const Row& row : m_rows) {
        const int width = displayWidth(row.names);
        if (width <= kMaxNamesWidth)
            namesWidth = std::max(namesWidth, width);
    }
    const int column = kIndent + namesWidth + kGap;
    const int descriptionWidth = std::max(lineWidth - column, 20);
    QStringList out;
    out << m_usage;
    out << wrapped(m_description, lineWidth);
    out << QString() << u"选项："_s;
    for (const Row& row : m_rows) {
        const QStringList lines = wrapped(row.description, descriptionWidth);
        const QString names = spaces(kIndent) + row.names;
        const int namesEnd = kIndent + displayWidth(row.names);
        qsizetype first = 0;
        if (lines.constFirst().isEmpty()) {
            out << names;
            first = 1;
        } else if (namesEnd + kGap <= column) {
            out << names + spaces(column - namesEnd) + lines.constFirst();
            first = 1;
        } else {
            out << names;
        }
        for (qsizetype i = first; i < lines.size(); ++i)
            out << spaces(column) + lines[i];
    }
    return out.join(u'\n') + u'\n';
}
