/*
 * Converts a pair of Baidu Mercator texts into "longitude@latitude". Both texts are parsed and
 * their absolute values divided by 100, and the scaled y picks one of six coefficient rows.
 * Longitude is linear in x; latitude is a sixth-degree polynomial in y divided by the row's last
 * coefficient. The signs of the inputs are put back afterwards, and each result is rounded to six
 * decimals.
 */
#include "sources/baidu/BaiduMercator.h"

#include <array>
#include <cmath>

namespace {

// Searched from the top: the first limit not above the scaled y picks the row, and the final 0
// catches every remaining value.
constexpr std::array<double, 6> kBandLimits = {12890594.86, 8362377.87, 5591021,
                                               3481989.83,  1678043.12, 0};

constexpr std::array<std::array<double, 10>, 6> kCoefficients = {{
    {1.410526172116255e-08, 8.98305509648872e-06, -1.9939833816331, 200.9824383106796,
     -187.2403703815547, 91.6087516669843, -23.38765649603339, 2.57121317296198, -0.03801003308653,
     17337981.2},
    {-7.435856389565537e-09, 8.983055097726239e-06, -0.78625201886289, 96.32687599759846,
     -1.85204757529826, -59.36935905485877, 47.40033549296737, -16.50741931063887, 2.28786674699375,
     10260144.86},
    {-3.030883460898826e-08, 8.98305509983578e-06, 0.30071316287616, 59.74293618442277,
     7.357984074871, -25.38371002664745, 13.45380521110908, -3.29883767235584, 0.32710905363475,
     6856817.37},
    {-1.981981304930552e-08, 8.983055099779535e-06, 0.03278182852591, 40.31678527705744,
     0.65659298677277, -4.44255534477492, 0.85341911805263, 0.12923347998204, -0.04625736007561,
     4482777.06},
    {3.09191371068437e-09, 8.983055096812155e-06, 6.995724062e-05, 23.10934304144901,
     -0.00023663490511, -0.6321817810242, -0.00663494467273, 0.03430082397953, -0.00466043876332,
     2555164.4},
    {2.890871144776878e-09, 8.983055095805407e-06, -3.068298e-08, 7.47137025468032, -3.53937994e-06,
     -0.02145144861037, -1.234426596e-05, 0.00010322952773, -3.23890364e-06, 826088.5},
}};

// Six decimals, halves away from zero, written without trailing zeros.
QString sixDecimals(double value) {
    // std::round rounds halves away from zero, and 'g' with 15 digits prints no trailing zeros, so
    // 2.5 comes out as "2.5".
    const double rounded = std::round(value * 1e6) / 1e6;
    return QString::number(rounded, 'g', 15);
}

} // namespace

QString mcToLngLat(const QString& x, const QString& y) {
    if (x.isEmpty() || y.isEmpty())
        return {};
    bool xOk = false;
    bool yOk = false;
    const double xIn = x.trimmed().toDouble(&xOk);
    const double yIn = y.trimmed().toDouble(&yOk);
    // Text that does not parse, and infinite or NaN values, give the empty result rather than a
    // position.
    if (!xOk || !yOk || !std::isfinite(xIn) || !std::isfinite(yIn))
        return {};
    const double mx = std::abs(xIn) / 100;
    const double my = std::abs(yIn) / 100;
    std::size_t band = 0;
    // For example, a y text of "600000000" gives my 6000000. That is below the first two limits
    // but not below the third, so band stops at 2.
    while (band + 1 < kBandLimits.size() && kBandLimits[band] > my)
        ++band;
    const auto& c = kCoefficients[band];
    double lng = c[0] + c[1] * mx;
    const double w = my / c[9];
    double lat = c[2] + c[3] * w + c[4] * w * w + c[5] * std::pow(w, 3) + c[6] * std::pow(w, 4) +
                 c[7] * std::pow(w, 5) + c[8] * std::pow(w, 6);
    if (xIn < 0)
        lng = -lng;
    if (yIn < 0)
        lat = -lat;
    return sixDecimals(lng) + QLatin1Char('@') + sixDecimals(lat);
}
