#pragma once

#include "records/CollectedRecord.h"

#include <QStringList>

// The columns of the tabular exports, the same as the main window's grid.
namespace ExportColumns {

QStringList titles();

// "x,y" when both coordinates are present, else empty.
QString coordinates(const CollectedRecord& record);

// The mobile numbers of a record, one entry each.
QStringList mobileNumbers(const CollectedRecord& record);

// The cells of one record under titles(): its running number, then the texts.
QStringList cells(const CollectedRecord& record, qsizetype number, const QString& titlePrefix);

} // namespace ExportColumns
