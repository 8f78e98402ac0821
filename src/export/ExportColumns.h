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

// The cells of one record under titles(): its running number, the title after the prefix, the
// texts, and the coordinates as "x,y" (empty unless both are present).
Cells cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix);

} // namespace ExportColumns
