#include "export/ExportColumns.h"

using namespace Qt::StringLiterals;

namespace ExportColumns {

QStringList titles() {
    return {u"编号"_s, u"标题名称"_s, u"手机"_s,   u"座机"_s, u"地址"_s,
            u"城市"_s, u"关键字"_s,   u"数据源"_s, u"坐标"_s, u"来源网址"_s};
}

QString coordinates(const CollectedRecord& record) {
    if (record.x.isEmpty() || record.y.isEmpty())
        return {};
    return record.x + u',' + record.y;
}

QStringList mobileNumbers(const CollectedRecord& record) {
    return record.mobile.simplified().split(u' ', Qt::SkipEmptyParts);
}

Cells cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix) {
    Cells cells;
    MadeCells made;
    std::size_t column = 0;
    forEachCell(record, number, titlePrefix, made,
                [&](const QString& text) { cells[column++] = text; });
    return cells;
}

void makeCells(MadeCells& made, const CollectedRecord& record, qsizetype number,
               const QString& titlePrefix) {
    // Assigned in place (resize keeps the capacity), not replaced by new strings.
    char16_t digits[24];
    qsizetype length = 0;
    for (qulonglong rest = qulonglong(number); length == 0 || rest > 0; rest /= 10)
        digits[length++] = char16_t(u'0' + rest % 10);
    if (number < 0)
        digits[length++] = u'-';
    made.number.resize(length);
    for (qsizetype i = 0; i < length; ++i)
        made.number[i] = QChar(digits[length - 1 - i]);
    if (!titlePrefix.isEmpty()) {
        made.title.resize(0);
        made.title += titlePrefix;
        made.title += record.title;
    }
    made.coordinates.resize(0);
    if (!record.x.isEmpty() && !record.y.isEmpty()) {
        made.coordinates += record.x;
        made.coordinates += u',';
        made.coordinates += record.y;
    }
}

} // namespace ExportColumns
