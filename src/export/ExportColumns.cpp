#include "export/ExportColumns.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ExportColumns {

QStringList titles() {
    return {u"编号"_s, u"标题名称"_s, u"手机"_s,   u"座机"_s, u"地址"_s,
            u"城市"_s, u"关键字"_s,   u"数据源"_s, u"坐标"_s, u"来源网址"_s};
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
    // Written in place (resize keeps the capacity): no new strings for each row.
    char16_t digits[24];
    qsizetype length = 0;
    for (qulonglong rest = qulonglong(number); length == 0 || rest > 0; rest /= 10)
        digits[length++] = char16_t(u'0' + rest % 10);
    made.number.resize(length);
    std::reverse_copy(digits, digits + length, made.number.data());
    if (!titlePrefix.isEmpty()) {
        made.title.resize(0);
        made.title += titlePrefix;
        made.title += record.title;
    }
    // "x,y" when both coordinates are present, else empty.
    if (record.x.isEmpty() || record.y.isEmpty()) {
        made.coordinates.resize(0);
        return;
    }
    made.coordinates.resize(record.x.size() + 1 + record.y.size());
    QChar* out = std::copy(record.x.cbegin(), record.x.cend(), made.coordinates.data());
    *out++ = u',';
    std::copy(record.y.cbegin(), record.y.cend(), out);
}

} // namespace ExportColumns
