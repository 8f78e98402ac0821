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
    return {
        QString::number(number), titlePrefix.isEmpty() ? record.title : titlePrefix + record.title,
        record.mobile,           record.phone,
        record.address,          record.city,
        record.keyword,          record.source,
        coordinates(record),     record.url};
}

} // namespace ExportColumns
