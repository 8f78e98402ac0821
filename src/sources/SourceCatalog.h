#pragma once

#include "sources/SourceId.h"

#include <QList>
#include <QString>

#include <optional>

// The sources as users and stored files name them: their window order, their numbers, their
// command-line names and the grid label of this edition.
namespace SourceCatalog {

// Every source in window order.
const QList<SourceId>& all();
// 1 .. 7 in window order; nothing for other numbers.
std::optional<SourceId> fromNumber(int number);
int number(SourceId id);
// Command-line name: amap, 360, baidu, sogou, tencent, mapbar, tianditu.
QString name(SourceId id);
std::optional<SourceId> fromName(const QString& name);
// The text this edition shows in the grid's source column.
QString label(SourceId id);
// The source whose label this edition shows as the text; nothing for an unknown or empty text.
std::optional<SourceId> fromLabel(const QString& label);

} // namespace SourceCatalog
