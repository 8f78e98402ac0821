/*
 * Collects the distinct mobile numbers of all records in one rewound pass, batch by batch, and
 * writes a list of numbers as CRLF-ended UTF-8 lines in a single device write.
 */
#include "export/MobileTxtWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"
#include "store/FirstSeenTexts.h"

void MobileTxtWriter::uniqueNumbers(RecordSource& records, FirstSeenTexts& numbers,
                                    ExportProgress* progress) {
    records.rewind();
    QList<CollectedRecord> batch;
    for (records.fillNextBatch(batch); !batch.isEmpty(); records.fillNextBatch(batch)) {
        QStringList batchNumbers;
        for (const CollectedRecord& record : batch)
            batchNumbers << ExportColumns::mobileNumbers(record);
        // Numbers go to the store once per batch rather than one at a time; progress counts
        // records, not numbers.
        numbers.add(batchNumbers);
        if (progress)
            progress->advance(batch.size());
    }
}

void MobileTxtWriter::write(QIODevice& out, std::span<const QString> numbers) {
    QByteArray bytes;
    for (const QString& number : numbers)
        bytes += number.toUtf8() + "\r\n";
    writeExportBytes(out, bytes);
}
