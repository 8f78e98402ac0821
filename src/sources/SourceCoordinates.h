#pragma once

#include "records/GeoConversion.h"
#include "sources/SourceId.h"

#include <QString>

#include <optional>

// How a source's records hold their position: the system of the numbers and which of the
// record's x and y texts is the latitude.
struct CoordinateFrame {
    GeoSystem system = GeoSystem::Gcj02;
    bool xIsLatitude = false;
};

namespace SourceCoordinates {

// The frame of a source's records; nothing for the sources whose records carry no position
// (360, Sogou and Mapbar hand over empty x and y).
std::optional<CoordinateFrame> frameOf(SourceId id);

// Where a record lies in GCJ-02, from its source label (this edition's grid label) and its x and
// y texts; nothing when the source gives no positions, a text is not a number, the point is not
// on the globe, or it is 0,0 (what services write for a place they cannot place).
std::optional<LngLat> gcj02Position(const QString& sourceLabel, const QString& x, const QString& y);
// The same for the numbers of a record's x and y in a known frame.
std::optional<LngLat> gcj02Position(const CoordinateFrame& frame, double x, double y);

} // namespace SourceCoordinates
