/*
 * Turns one page of matched points into the list JSON shared by the simulated search pages.
 */
#include "PageList.h"

#include "Paging.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

QJsonObject pageListJson(const QList<const Poi*>& points, int pageIndex, int rows) {
    QJsonArray pois;
    for (const Poi* p : pageOf(points, pageIndex, rows)) {
        pois.append(QJsonObject{
            {u"name"_s, p->name}, {u"address"_s, p->fullAddress()}, {u"tel"_s, p->tel}});
    }
    // pageCount rounds up: 25 points in rows of 10 give 3, and no points give 0. A page past the
    // end gets an empty pois list.
    return QJsonObject{{u"total"_s, points.size()},
                       {u"page"_s, pageIndex},
                       {u"pageCount"_s, (points.size() + rows - 1) / rows},
                       {u"pois"_s, pois}};
}
