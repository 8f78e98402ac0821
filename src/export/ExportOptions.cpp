/*
 * Maps each export format to its file extension and save-dialog filter in one switch, so the two
 * always match.
 */
#include "export/ExportOptions.h"

using namespace Qt::StringLiterals;

namespace {

struct FormatFile {
    QString suffix;
    QString filter;
};

FormatFile formatFile(ExportFormat format) {
    switch (format) {
    case ExportFormat::Excel:
        return {u"xlsx"_s, u"Excel 工作簿 (*.xlsx)"_s};
    case ExportFormat::Csv:
        return {u"csv"_s, u"CSV 文件 (*.csv)"_s};
    case ExportFormat::VCard:
        return {u"vcf"_s, u"VCard 名片 (*.vcf)"_s};
    case ExportFormat::MobileTxt:
        return {u"txt"_s, u"文本文件 (*.txt)"_s};
    }
    // Reached only for a value outside the enum; gives an empty suffix and filter.
    return {};
}

} // namespace

QString exportFileSuffix(ExportFormat format) {
    return formatFile(format).suffix;
}

QString exportFileFilter(ExportFormat format) {
    return formatFile(format).filter;
}
