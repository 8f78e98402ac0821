#pragma once

#include <QString>

#include <array>

// Columns of the record grid. Column 0 is hidden and stays empty; the others hold one record.
namespace GridColumn {
enum : int {
    Hidden = 0,
    Number = 1,
    Title = 2,
    Mobile = 3,
    Landline = 4,
    Address = 5,
    City = 6,
    Keyword = 7,
    Source = 8,
    Coordinates = 9,
    Url = 10,
    Count = 11,
};
} // namespace GridColumn

// The cells of one grid row, indexed by GridColumn.
using GridRow = std::array<QString, GridColumn::Count>;
