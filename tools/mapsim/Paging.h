#pragma once

#include "Poi.h"

#include <QList>

// The points of one page, pages numbered from 1; empty past the end.
inline QList<const Poi*> pageOf(const QList<const Poi*>& points, int pageIndex, int pageSize) {
    if (pageIndex < 1 || pageSize < 1)
        return {};
    return points.mid(qsizetype(pageIndex - 1) * pageSize, pageSize);
}
