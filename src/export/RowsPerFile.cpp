#include "export/RowsPerFile.h"

#include "export/ExportError.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kRowsPerFileWhenEmpty = 30000;
}

QString rowsPerFileRefusal() {
    return u"每个文件的数据条数必须是大于0的整数，请重新输入"_s;
}

int parseRowsPerFile(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return kRowsPerFileWhenEmpty;
    bool ok = false;
    const int rows = trimmed.toInt(&ok);
    // Zero or fewer would never fill a file; refuse them like any other non-count.
    if (!ok || rows < 1)
        throw ExportError(rowsPerFileRefusal());
    return rows;
}
