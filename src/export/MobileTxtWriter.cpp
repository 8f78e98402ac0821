#include "export/MobileTxtWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"

#include <QSet>

QStringList MobileTxtWriter::uniqueNumbers(const QList<CollectedRecord>& records) {
    QStringList numbers;
    QSet<QString> seen;
    for (const CollectedRecord& record : records) {
        const QStringList recordNumbers = ExportColumns::mobileNumbers(record);
        for (const QString& number : recordNumbers) {
            if (seen.contains(number))
                continue;
            seen.insert(number);
            numbers << number;
        }
    }
    return numbers;
}

void MobileTxtWriter::write(QIODevice& out, std::span<const QString> numbers) {
    QByteArray bytes;
    for (const QString& number : numbers)
        bytes += number.toUtf8() + "\r\n";
    writeExportBytes(out, bytes);
}
