/*
 * Turns failed writes into user messages that blame a full or unwritable disk and add the system's
 * own text when it has one.
 */
#include "export/ExportOutput.h"

#include "export/ExportError.h"

using namespace Qt::StringLiterals;

QString writeFailureReason(const QString& systemText) {
    const QString text = systemText.trimmed();
    // Qt's text when the system gave none.
    if (text.isEmpty() || text == u"Unknown error"_s)
        return u"磁盘已满或无法写入"_s;
    return u"磁盘已满或无法写入（%1）"_s.arg(text);
}

void writeExportBytes(QIODevice& out, const QByteArray& bytes) {
    // A partial count, such as 100 of 4096 bytes, throws just as -1 does.
    if (out.write(bytes) != bytes.size())
        throw ExportError(u"写入失败："_s + writeFailureReason(out.errorString()));
}
