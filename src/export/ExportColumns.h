#pragma once

#include "records/CollectedRecord.h"

#include <QStringList>

#include <array>

// The columns of the tabular exports, the same as the main window's grid.
namespace ExportColumns {

QStringList titles();

// "x,y" when both coordinates are present, else empty.
QString coordinates(const CollectedRecord& record);

// The mobile numbers of a record, one entry each.
QStringList mobileNumbers(const CollectedRecord& record);

constexpr std::size_t kColumnCount = 10;
using Cells = std::array<QString, kColumnCount>;

// The cells of one record under titles(): its running number, then the texts. A fixed array,
// built in place: it is made once for every record of an export.
Cells cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix);

} // namespace ExportColumns
