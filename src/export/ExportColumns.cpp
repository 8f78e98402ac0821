/*
 * Supplies the header titles and each record's cell texts for the tabular exports, in one shared
 * column order.
 */
#include "export/ExportColumns.h"

using namespace Qt::StringLiterals;

namespace ExportColumns {

QStringList titles() {
    return {u"编号"_s, u"标题名称"_s, u"手机"_s,   u"座机"_s, u"地址"_s,
            u"城市"_s, u"关键字"_s,   u"数据源"_s, u"坐标"_s, u"来源网址"_s};
}

QStringList mobileNumbers(const CollectedRecord& record) {
    // simplified() collapses whitespace runs to one space, so " 138  139 " gives two entries and
    // an empty field gives none.
    return record.mobile.simplified().split(u' ', Qt::SkipEmptyParts);
}

Cells cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix) {
    // x "1.5" with an empty y gives an empty cell, not "1.5,".
    const bool located = !record.x.isEmpty() && !record.y.isEmpty();
    return {QString::number(number),
            titlePrefix + record.title,
            record.mobile,
            record.phone,
            record.address,
            record.city,
            record.keyword,
            record.source,
            located ? record.x + u',' + record.y : QString(),
            record.url};
}

} // namespace ExportColumns
