// A Baidu search answer as the service (or anything in its place) sends it, and the Mercator
// pairs inside it.
#include "sources/baidu/BaiduMercator.h"
#include "sources/baidu/BaiduSearchPages.h"

#include <QString>

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto points = BaiduSearchPages::readAnswer(text)) {
        // Coordinates come in pairs or not at all.
        for (const PointRecord& point : *points)
            if (point.x.isEmpty() != point.y.isEmpty())
                std::abort();
    }
    const qsizetype half = text.size() / 2;
    const QString lngLat = mcToLngLat(text.left(half), text.mid(half));
    if (!lngLat.isEmpty() && lngLat.count(u'@') != 1)
        std::abort();
    return 0;
}
