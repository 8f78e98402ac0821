#pragma once

#include <QString>

// Baidu's map pages give positions in their own Mercator metres times 100. This turns such a
// pair of texts into "longitude@latitude" by Baidu's banded polynomials, each rounded to six
// decimals. Empty when either text is empty or not a number.
QString mcToLngLat(const QString& x, const QString& y);
