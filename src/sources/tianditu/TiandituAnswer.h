#pragma once

#include "sources/DriverContext.h"

#include <QList>
#include <QString>

// One Tianditu POI query answer read from its text: the service's error, or its points.
struct TiandituAnswer {
    // Set when the answer is broken or the service refused the request; nothing else is then.
    QString failure;
    // Entries of the answer's point list, points or not (for the log).
    qsizetype entryCount = 0;
    QList<PointRecord> points;
    // The number of places the query has in all, as the service counts them (a number or a
    // text in the answer); -1 when the answer does not say.
    qint64 total = -1;

    // An empty text is no answer: no failure and no points.
    static TiandituAnswer read(const QString& text);
    // Splits a "lonlat" text ("lng lat", the blank possibly doubled) into x and y; both empty
    // unless exactly two non-empty pieces result.
    static void splitLonLat(const QString& lonlat, QString& x, QString& y);
};
