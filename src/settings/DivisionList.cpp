#include "settings/DivisionList.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

QStringList splitLines(const QString& text) {
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(lineEnd);
    // The last line is ended too: its line end must not add an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Municipalities are listed by their urban-district prefix, not found through their own line.
QString municipalityPrefix(const QString& name) {
    static const std::pair<QString, QString> prefixes[] = {{u"北京"_s, u"1101"_s},
                                                           {u"天津"_s, u"1201"_s},
                                                           {u"重庆"_s, u"5001"_s},
                                                           {u"上海"_s, u"3101"_s}};
    for (const auto& [city, prefix] : prefixes) {
        if (name == city || name == city + u"市"_s)
            return prefix;
    }
    return {};
}

// A prefecture-level line that mentions the name; names match as substrings, so "庄市" finds
// 石家庄市. An empty name finds nothing.
bool isCityLine(const QString& line, const QString& name) {
    return !name.isEmpty() && line.contains(u"00"_s) && line.contains(name) &&
           !line.contains(u"0000"_s);
}

// The unit's name when it fits the pattern; the "市辖区" group lines are never units.
QString unitName(const QString& line, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(line.trimmed());
    if (!match.hasMatch())
        return {};
    const QString name = match.captured().trimmed();
    return name.contains(u"市辖区"_s) ? QString() : name;
}

} // namespace

QStringList readDivisionLines(const QString& path) {
    QFile file(path);
    const auto failUnreadable = [&] {
        fail(u"无法读取城市列表文件：%1（%2）"_s.arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        failUnreadable();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failUnreadable();
    try {
        return decodeDivisionLines(bytes);
    } catch (const std::runtime_error&) {
        fail(u"系统不支持GBK编码，无法读取城市列表文件：%1"_s.arg(path));
    }
}

QStringList decodeDivisionLines(const QByteArray& bytes) {
    QStringDecoder gbk("GBK");
    if (!gbk.isValid())
        fail(u"系统不支持GBK编码"_s);
    return splitLines(gbk.decode(bytes));
}

bool isUsableDivisionList(const QString& path, qsizetype minimumLines) {
    // The 31 provincial-level divisions, in the list's order: a file cut short lacks the last.
    static const char* const provinces[] = {
        "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34", "35", "36", "37", "41",
        "42", "43", "44", "45", "46", "50", "51", "52", "53", "54", "61", "62", "63", "64", "65"};
    try {
        const QStringList lines = readDivisionLines(path);
        if (lines.size() < minimumLines)
            return false;
        QSet<QString> codes;
        for (const QString& line : lines)
            if (const QString code = divisionCode(line); !code.isEmpty() && !divisionName(line).isEmpty())
                codes.insert(code);
        for (const char* province : provinces)
            if (!codes.contains(QLatin1StringView(province) + u"0000"_s))
                return false;
        return true;
    } catch (const std::runtime_error&) {
    }
    return false;
}

QString divisionCode(const QString& line) {
    static const QRegularExpression sixDigits(u"\\d{6}"_s);
    return sixDigits.match(line).captured();
}

QString divisionName(const QString& line) {
    const QString code = divisionCode(line);
    return (code.isEmpty() ? line : QString(line).remove(code)).trimmed();
}

QString extractCityName(const QString& entry) {
    const QString text = entry.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        return text.mid(blank).trimmed();
    // Four and five characters are taken to start with a two-character province (广东广州).
    switch (text.size()) {
    case 2:
    case 3:
        return text;
    case 4:
        return text.mid(2, 2).trimmed();
    case 5:
        return text.mid(2, 3).trimmed();
    default:
        return {};
    }
}

QStringList expandDistricts(const QString& name, const QStringList& lines, bool countyLevel) {
    static const QRegularExpression anyUnit(u"\\s{1}\\S+"_s);
    static const QRegularExpression districtOnly(u"\\s{1}\\S+区"_s);
    const QRegularExpression& pattern = countyLevel ? anyUnit : districtOnly;

    QStringList units;
    const auto addUnit = [&](const QString& line) {
        const QString unit = unitName(line, pattern);
        if (!unit.isEmpty())
            units << unit;
    };

    QString prefix = municipalityPrefix(name);
    if (!prefix.isEmpty()) {
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                addUnit(line);
        }
    }
    // A city's units follow its own line up to the next prefecture. For a municipality the
    // prefix is already known and the first line of the list ends this pass at once.
    for (const QString& line : lines) {
        if (prefix.isEmpty()) {
            if (isCityLine(line, name))
                prefix = divisionCode(line).left(4);
            continue;
        }
        if (!line.contains(prefix))
            break;
        addUnit(line);
    }
    return units;
}

QString districtSearchName(const QString& entry, const QStringList& lines) {
    const QString text = entry.trimmed();
    const QString fullName = text.mid(text.indexOf(u' ') + 1).trimmed();
    for (const QString& line : lines) {
        const QString code = divisionCode(line);
        if (code.endsWith(u"00"_s) && !code.endsWith(u"0000"_s) && divisionName(line) == fullName)
            return fullName;
    }
    return extractCityName(entry);
}
