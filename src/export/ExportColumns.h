#pragma once

#include "records/CollectedRecord.h"

#include <QStringList>

#include <array>

// The columns of the tabular exports, the same as the main window's grid.
namespace ExportColumns {

QStringList titles();


// The mobile numbers of a record, one entry each.
QStringList mobileNumbers(const CollectedRecord& record);

constexpr std::size_t kColumnCount = 10;
using Cells = std::array<QString, kColumnCount>;

// The cells of one record under titles(): its running number, then the texts. A fixed array,
// built in place: it is made once for every record of an export.
Cells cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix);

// The cells that are made rather than taken from the record, kept from row to row so that
// their storage is reused.
struct MadeCells {
    QString number;
    QString title;
    QString coordinates;
};
void makeCells(MadeCells& made, const CollectedRecord& record, qsizetype number,
               const QString& titlePrefix);

// Calls cell(text) for the cells of cells() in the same order, passing the record's own texts
// without copying them (a writer that only reads each cell once saves a copy per cell).
template <typename Cell>
void forEachCell(const CollectedRecord& record, qsizetype number, const QString& titlePrefix,
                 MadeCells& made, Cell cell) {
    makeCells(made, record, number, titlePrefix);
    for (const QString* text : std::initializer_list<const QString*>{
             &made.number, titlePrefix.isEmpty() ? &record.title : &made.title, &record.mobile,
          &record.phone, &record.address, &record.city, &record.keyword, &record.source,
          &made.coordinates, &record.url})
        cell(*text);
}

} // namespace ExportColumns
