// A Tianditu POI query answer as the service (or anything in its place) sends it, and the
// "lonlat" texts inside it.
#include "sources/tianditu/TiandituAnswer.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TiandituAnswer answer = TiandituAnswer::read(text);
    if (!answer.failure.isEmpty() && !answer.points.isEmpty())
        std::abort();
    if (answer.points.size() > answer.entryCount)
        std::abort();
    // Coordinates come in pairs or not at all.
    for (const PointRecord& point : answer.points)
        if (point.x.isEmpty() != point.y.isEmpty())
            std::abort();
    QString x;
    QString y;
    TiandituAnswer::splitLonLat(text, x, y);
    if (x.isEmpty() != y.isEmpty())
        std::abort();
    return 0;
}
