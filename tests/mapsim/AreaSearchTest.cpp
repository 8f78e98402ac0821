// The simulator's area searches and its dense world (mapsim --world coverage), through HTTP:
// each service answers the places inside the rectangle, edges included, with the true count,
// and caps its paging as the real one does.
#include "SimHttp.h"

#include "settings/DivisionBounds.h"

#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The shopping centre of 成都市: 400 shops at this one coordinate.
constexpr const char* kMallLng = "104.083123";
constexpr const char* kMallLat = "30.654321";

struct Rect {
    std::string west, south, east, north;
};

const Rect kMall{kMallLng, kMallLat, kMallLng, kMallLat};
// The same rectangle moved a millionth of a degree east: the mall lies just outside.
const Rect kBesideMall{"104.083124", kMallLat, "104.083200", "30.654400"};
const Rect kCentre{"104.0", "30.6", "104.1", "30.7"};
const Rect kHills{"103.0", "30.5", "103.5", "30.9"}; // west of every place of 成都市

std::string tencentArea(const Rect& r, int pageIndex) {
    return "/ws/place/v1/search?keyword=餐饮&boundary=rectangle(" + r.south + "," + r.west + "," +
           r.north + "," + r.east + ")&key=K&page_size=20&page_index=" + std::to_string(pageIndex);
}

std::string tiandituView(const Rect& r, int start, int level = 12) {
    return "/data/qpoi?postStr={\"keyWord\":\"餐饮\",\"queryType\":2,\"level\":" +
           std::to_string(level) + ",\"mapBound\":\"" + r.west + "," + r.south + "," + r.east +
           "," + r.north + "\",\"start\":" + std::to_string(start) + ",\"count\":300}&type=query";
}

std::string amapPolygon(const Rect& r, int page) {
    return "/v3/place/polygon?keywords=餐饮&polygon=" + r.west + "," + r.south + "|" + r.east +
           "," + r.north + "&offset=50&page=" + std::to_string(page) + "&key=K";
}

std::string census(const Rect& r) {
    return "/_control/places?keyword=餐饮&bounds=" + r.west + "," + r.south + "," + r.east + "," +
           r.north;
}

QStringList idsOf(const QJsonArray& points, const QString& idName) {
    QStringList ids;
    for (const QJsonValue& point : points)
        ids << point[idName].toString();
    return ids;
}

class AreaSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_sim = std::make_unique<MapSim>(u"none"_s, u"coverage"_s);
    }
    static void TearDownTestSuite() { s_sim.reset(); }
    void SetUp() override { ASSERT_TRUE(s_sim->isRunning()) << s_sim->errorString().toStdString(); }

    static QJsonObject get(const std::string& path) {
        const SimAnswer answer = simGet(*s_sim, path);
        EXPECT_EQ(answer.status, 200) << path;
        return answer.json();
    }
    // The places inside the rectangle, in the order the area searches answer.
    static QJsonArray truePlaces(const Rect& r) { return get(census(r))[u"places"].toArray(); }

    static std::unique_ptr<MapSim> s_sim;
};

std::unique_ptr<MapSim> AreaSearchTest::s_sim;

struct AreaCase {
    const char* name;
    Rect rect;
    int truth; // places inside, edges included; -1: as the census says (and more than 5000)
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaAnswers : public AreaSearchTest, public ::testing::WithParamInterface<AreaCase> {};

// Every service reports the true count, pages through the places inside in one fixed order and
// stops at its own cap: Tencent 200 points (10 pages of 20), Tianditu the start 300 (600
// points at 300 a page), Amap page 100 (5000 points at 50 a page).
TEST_P(AreaAnswers, CountIsTheTruthAndPagesStopAtTheCap) {
    const AreaCase& c = GetParam();
    const QJsonArray places = truePlaces(c.rect);
    const QStringList tencentTruth = idsOf(places, u"tencentId"_s);
    const int truth = c.truth >= 0 ? c.truth : int(tencentTruth.size());
    ASSERT_EQ(tencentTruth.size(), truth);
    if (c.truth < 0) {
        ASSERT_GT(truth, 5000);
    }

    QStringList tencent;
    for (int page = 1; page <= 11; ++page) {
        const QJsonObject answer = get(tencentArea(c.rect, page));
        EXPECT_EQ(answer[u"count"].toInt(), truth) << page;
        tencent += idsOf(answer[u"data"].toArray(), u"id"_s);
    }
    EXPECT_EQ(tencent, tencentTruth.mid(0, 200));

    const QStringList tiandituTruth = idsOf(places, u"tiandituId"_s);
    QStringList tianditu;
    for (const int start : {0, 300, 301, 600}) {
        const QJsonObject answer = get(tiandituView(c.rect, start));
        EXPECT_EQ(answer[u"count"].toInt(), truth) << start;
        if (start > 300) {
            EXPECT_FALSE(answer.contains(u"pois")) << "past the last start " << start;
        }
        tianditu += idsOf(answer[u"pois"].toArray(), u"hotPointID"_s);
    }
    EXPECT_EQ(tianditu, tiandituTruth.mid(0, 600));

    const QStringList amapTruth = idsOf(places, u"amapId"_s);
    for (const int page : {1, 100}) {
        const QJsonObject answer = get(amapPolygon(c.rect, page));
        EXPECT_EQ(answer[u"count"].toString(), QString::number(truth));
        EXPECT_EQ(idsOf(answer[u"pois"].toArray(), u"id"_s), amapTruth.mid((page - 1) * 50, 50));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, AreaAnswers,
    ::testing::Values(AreaCase{"AllOnTheEdgesOfAPointSizedRectangle", kMall, 400},
                      AreaCase{"JustBesideTheMall", kBesideMall, 0},
                      AreaCase{"EmptyHills", kHills, 0},
                      AreaCase{"DenseCentreBeyondEveryCap", kCentre, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaSearchTest, MalformedAreasAreRefusedAsTheServicesRefuseThem) {
    // Corners swapped, a word for a number.
    for (const std::string boundary :
         {"rectangle(30.7,104.1,30.6,104.0)", "rectangle(30.6,x,30.7,104.1)"}) {
        const QJsonObject answer =
            get("/ws/place/v1/search?keyword=餐饮&boundary=" + boundary + "&key=K");
        EXPECT_EQ(answer[u"status"].toInt(), 310) << boundary;
    }
    for (const int level : {0, 19})
        EXPECT_EQ(get(tiandituView(kCentre, 0, level))[u"returncode"].toString(), u"400"_s);
    EXPECT_EQ(get(tiandituView(Rect{"104.1", "30.6", "104.0", "30.7"}, 0))[u"returncode"].toString(),
              u"400"_s);
    EXPECT_EQ(get("/v3/place/polygon?keywords=餐饮&polygon=104.0,30.6&key=K")[u"info"].toString(),
              u"INVALID_PARAMS"_s);
}

// An area search answers by a fixed relevance, as a real service does, not by place or by
// catalog order: the first page of a dense centre holds places from all over the catalog's
// serials (so from all three centres, not the mall first), and the same on every request.
TEST_F(AreaSearchTest, AreaSearchesAnswerInOneOrderSpreadOverTheArea) {
    const QJsonArray places = truePlaces(kCentre);
    QList<int> serials;
    for (const QJsonValue& place : places)
        serials << place[u"serial"].toInt();
    ASSERT_GT(serials.size(), 600);
    QList<int> sorted = serials;
    std::ranges::sort(sorted);
    const int median = sorted[sorted.size() / 2];
    const QList<int> firstPage = serials.mid(0, 300);
    const auto below = std::ranges::count_if(firstPage, [&](int s) { return s < median; });
    EXPECT_GT(below, 100) << "the first page is not the catalog's first places";
    EXPECT_LT(below, 200);
    EXPECT_NE(serials, sorted);
    const QStringList again = idsOf(get(tiandituView(kCentre, 0))[u"pois"].toArray(),
                                    u"hotPointID"_s);
    EXPECT_EQ(again, idsOf(places, u"tiandituId"_s).mid(0, 300)) << "the same order every time";
}

// Searches by city keep their caps, so the coverage without splitting can be measured.
TEST_F(AreaSearchTest, CitySearchesOfTheDenseCityKeepTheirCaps) {
    const std::string region = "/ws/place/v1/search?keyword=餐饮&boundary=region(成都市,0)&key=K"
                               "&page_size=20&page_index=";
    EXPECT_EQ(get(region + "10")[u"data"].toArray().size(), 20);
    const QJsonObject past = get(region + "11");
    EXPECT_EQ(past[u"count"].toInt(), 20000);
    EXPECT_TRUE(past[u"data"].toArray().isEmpty());
    EXPECT_EQ(get(tiandituPath("成都市 餐饮", 0))[u"count"].toInt(), 20000);
    EXPECT_EQ(s_sim->truePlaces(u"厦门市"_s, u"餐饮"_s)->size(), 2400);
}

// Every place of the dense world lies in its city's and its district's rectangle, has a name,
// a phone and an address, and the same world comes back on every start.
TEST_F(AreaSearchTest, DenseWorldIsPlacedInItsDivisionsAndRepeatsItself) {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    const std::pair<const char*, int> cities[] = {{"成都市", 20000}, {"厦门市", 2400}};
    MapSim again(u"none"_s, u"coverage"_s);
    ASSERT_TRUE(again.isRunning());
    for (const auto& [cityName, total] : cities) {
        const QString city = QString::fromUtf8(cityName);
        const std::string path = "/_control/places?keyword=餐饮&city=" + std::string(cityName);
        const SimAnswer first = simGet(*s_sim, path);
        EXPECT_EQ(simGet(again, path).body, first.body) << cityName;
        const QJsonArray places = first.json()[u"places"].toArray();
        ASSERT_EQ(places.size(), total) << cityName;
        const std::optional<SearchArea> cityArea = bounds.city(city);
        ASSERT_TRUE(cityArea);
        QSet<int> serials;
        QHash<QString, int> atOneCoordinate;
        QHash<QString, std::optional<SearchArea>> districtAreas;
        for (const QJsonValue& place : places) {
            const double lng = place[u"lng"].toDouble();
            const double lat = place[u"lat"].toDouble();
            const QString district = place[u"district"].toString();
            if (!districtAreas.contains(district))
                districtAreas.insert(district, bounds.district(city, district));
            const std::optional<SearchArea>& districtArea = districtAreas[district];
            ASSERT_TRUE(districtArea) << qPrintable(district);
            EXPECT_TRUE(districtArea->contains(lng, lat)) << place[u"serial"].toInt();
            EXPECT_TRUE(cityArea->contains(lng, lat)) << place[u"serial"].toInt();
            EXPECT_FALSE(place[u"name"].toString().isEmpty());
            EXPECT_FALSE(place[u"tel"].toString().isEmpty());
            EXPECT_TRUE(place[u"address"].toString().startsWith(city + district));
            serials.insert(place[u"serial"].toInt());
            ++atOneCoordinate[QString::number(lng, 'f', 6) + u',' + QString::number(lat, 'f', 6)];
        }
        EXPECT_EQ(serials.size(), total) << "serials are unique";
        if (city == u"成都市"_s) {
            EXPECT_EQ(std::ranges::max(atOneCoordinate.values()), 400);
        }
    }
}

// The world the other tests know stays as it was: no dense city unless asked for.
TEST(AreaSearchSampleWorld, HasNoDenseCity) {
    MapSim sim;
    ASSERT_TRUE(sim.isRunning());
    EXPECT_EQ(sim.truePlaces(u"成都市"_s, u"餐饮"_s), QList<int>());
    EXPECT_EQ(sim.truePlaces(u"上海市"_s, u"餐饮"_s)->size(), 860);
}

} // namespace
