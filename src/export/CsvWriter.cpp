#include "export/CsvWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportOutput.h"
#include "export/UnwritableCharacters.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray csvLine(const QStringList& cells) {
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& cell : cells)
        fields << CsvWriter::quoteField(CsvWriter::formulaSafeText(withoutNulCharacters(cell)));
    return (fields.join(u',') + u"\r\n"_s).toUtf8();
}

} // namespace

QString CsvWriter::quoteField(const QString& field) {
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') ||
                             field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    QString doubled = field;
    doubled.replace(u'"', u"\"\""_s);
    return u'"' + doubled + u'"';
}

QString CsvWriter::formulaSafeText(const QString& field) {
    static const QString formulaStarts = u"=+-@\t\r"_s;
    if (field.isEmpty() || !formulaStarts.contains(field.front()))
        return field;
    return u'\'' + field;
}

void CsvWriter::write(QIODevice& out, const ExportSlice& slice) {
    writeExportBytes(out, QByteArray("\xEF\xBB\xBF") + csvLine(ExportColumns::titles()));
    qsizetype number = slice.firstNumber;
    for (const CollectedRecord& record : slice.records)
        writeExportBytes(out, csvLine(ExportColumns::cells(record, number++, slice.titlePrefix)));
}
