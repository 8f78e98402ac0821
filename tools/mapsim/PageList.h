#pragma once

#include "Poi.h"

#include <QJsonObject>
#include <QList>

// The list the simulated search pages fetch for one result page (pages from 1):
// {"total":n,"page":p,"pageCount":c,"pois":[{"name","address","tel"}]}, tel empty when none.
QJsonObject pageListJson(const QList<const Poi*>& points, int pageIndex, int rows);
