#pragma once

#include "sources/DriverContext.h"

#include <QList>
#include <QString>

#include <optional>

// One Tencent place-search answer read from its text: the service's error, or its points and
// the count of points the whole query has.
struct TencentAnswer {
    // Set when the answer is broken or the service refused the request; nothing else is then.
    QString failure;
    // The query's point count, when the answer lists points and gives one.
    std::optional<int> count;
    QList<PointRecord> points;

    // An empty text is no answer: no failure and no points.
    static TencentAnswer read(const QString& text);
};
