#pragma once

#include "common/SearchArea.h"

#include <QString>

#include <optional>

// Reads a rectangle the way the area searches write it: four numbers separated by commas or a
// bar ("a,b,c,d", "a,b|c,d"), the south-west corner first. Longitude first (Tianditu, Amap,
// the control endpoints) or latitude first (Tencent). Nothing when a number is missing or
// malformed, or the corners are swapped.
enum class CornerOrder { LngLat, LatLng };
std::optional<SearchArea> parseArea(const QString& text, CornerOrder order);
