/*
 * Builds the records and slices the export tests share and reads their output back. It makes plain
 * records, ExportSlices over an in-memory list, exports through a temporary archive or a memory
 * source, and an .xlsx cell reader. The reader opens the workbook zip in memory with libzip and
 * resolves its shared string table first. It then walks the first sheet's XML, mapping each cell
 * reference to its type, its text and whether it holds a formula.
 */
#include "ExportTestSupport.h"

#include "ArchivedRecords.h"

#include "export/ExcelWriter.h"
#include "export/ExportJob.h"
#include "export/ListRecordSource.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace ExportTestSupport {

CollectedRecord record(const QString& title, const QString& mobile, const QString& phone) {
    CollectedRecord r;
    r.title = title;
    r.mobile = mobile;
    r.phone = phone;
    r.address = u"中山路1号"_s;
    r.city = u"广州市"_s;
    r.keyword = u"餐饮 "_s;
    r.source = u"高德"_s;
    r.x = u"113.26"_s;
    r.y = u"23.13"_s;
    r.url = u"https://example.com/poi/1"_s;
    return r;
}

QList<CollectedRecord> numberedRecords(int n) {
    QList<CollectedRecord> records;
    for (int i = 1; i <= n; ++i)
        records << record(u"店%1"_s.arg(i), u"1380000000%1"_s.arg(i % 10));
    return records;
}

ExportSlice sliceOf(const QList<CollectedRecord>& records, qsizetype firstNumber,
                    const QString& titlePrefix) {
    // Each callback holds its own copy of the list and its own counter, so the record reader and
    // the byte reader both start at the first record and advance independently. A caller may call
    // each at most records.size() times.
    return {[records, next = qsizetype(0)]() mutable { return records.at(next++); },
            records.size(),
            firstNumber,
            titlePrefix,
            nullptr,
            [records, next = qsizetype(0), bytes = RecordBytes()]() mutable -> const RecordBytes& {
                // bytes lives inside the lambda, so the returned reference is valid only until the
                // next call overwrites it.
                bytes.assign(records.at(next++));
                return bytes;
            }};
}

QStringList exportRecords(const QList<CollectedRecord>& records, const QString& targetPath,
                          const ExportOptions& options) {
    // archived must outlive the source it hands out, and both stay alive until run returns.
    const ArchivedRecords archived(records);
    const auto source = archived.source();
    return ExportJob(*source, options).run(targetPath);
}

QStringList exportFromMemory(const QList<CollectedRecord>& records, const QString& targetPath,
                             const ExportOptions& options) {
    ListRecordSource source(records);
    return ExportJob(source, options).run(targetPath);
}

QByteArray workbookBytes(const ExportSlice& slice) {
    // The folder and the workbook in it are removed when dir goes out of scope, so the file is
    // read before returning.
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"workbook.xlsx"_s);
    ExcelWriter::write(path, slice);
    return readFile(path);
}

QByteArray writtenBytes(const std::function<void(QIODevice&)>& writer) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer(buffer);
    return buffer.data();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives empty bytes, not an error, so tests simply compare
    // contents.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray zipEntry(const QByteArray& zip, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    // If opening fails, the source still belongs to this function and is freed here. Once the
    // archive is open, zip_close frees the source with it.
    if (!archive) {
        if (source)
            zip_source_free(source);
        return {};
    }
    QByteArray content;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            content.resize(qsizetype(stat.size));
            const zip_int64_t read = zip_fread(file, content.data(), stat.size);
            // A negative count means a read error, and the entry is then returned empty.
            content.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return content;
}

namespace {

QStringList sharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        // One shared string item may hold several t runs, as rich text does. Their texts are
        // joined in order, so the entry matches what the cell shows.
        if (reader.isStartElement() && reader.name() == u"si")
            current.clear();
        else if (reader.isStartElement() && reader.name() == u"t")
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == u"si")
            strings << current;
    }
    return strings;
}

} // namespace

QMap<QString, SheetCell> sheetCells(const QByteArray& xlsx) {
    const QStringList strings = sharedStrings(zipEntry(xlsx, "xl/sharedStrings.xml"));
    QMap<QString, SheetCell> cells;
    QXmlStreamReader reader(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"c") {
            // Each c element sets the current reference, and the f, v or t elements inside it are
            // recorded under that reference.
            ref = reader.attributes().value(u"r"_s).toString();
            cells[ref].type = reader.attributes().value(u"t"_s).toString();
        } else if (reader.name() == u"f") {
            cells[ref].hasFormula = true;
        } else if (reader.name() == u"v") {
            const QString value = reader.readElementText();
            SheetCell& cell = cells[ref];
            // For type s the value is an index into the shared strings, so 0 gives the first entry
            // and an index out of range gives empty text. Other values are kept as written.
            cell.text = cell.type == u"s" ? strings.value(value.toInt()) : value;
        } else if (reader.name() == u"t") {
            cells[ref].text += reader.readElementText();
        }
    }
    return cells;
}

} // namespace ExportTestSupport
