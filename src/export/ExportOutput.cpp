#include "export/ExportOutput.h"

#include "export/ExportError.h"

using namespace Qt::StringLiterals;

void writeExportBytes(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size())
        throw ExportError(u"写入失败："_s + out.errorString());
}
