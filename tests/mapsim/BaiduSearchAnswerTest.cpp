// The JSON search answer of the simulated Baidu page, read as the program reads it: by how the
// text begins, with \u escapes, and with Mercator x/y that convert back to the point.
#include "SimHttp.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// What the page sends, with the page number the program puts into its re-fetches.
std::string baiduPath(const std::string& words, int pn = -1) {
    // qt is "s" for the first search and "con" for a re-fetch of a page.
    std::string path = "/baidu/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct"
                       "&pcevaname=pc4.1&qt=" +
                       std::string(pn < 0 ? "s" : "con") + "&wd=" + words + "&c=0";
    // Only re-fetches carry pn and nn, with nn = pn * 10, so pn 2 appends &pn=2&nn=20.
    if (pn >= 0)
        path += "&pn=" + std::to_string(pn) + "&nn=" + std::to_string(pn * 10);
    // A fixed t value keeps every request text the same from run to run.
    return path + "&ie=utf-8&t=1700000000000";
}

// The inverse projection, Mercator metres back to BD-09, banded by y as the program does it.
std::pair<double, double> toLngLat(double x, double y) {
    // The thresholds on |y| fall in order, and the last one is 0, so any |y| finds a band.
    static constexpr std::array<double, 6> bands{12890594.86, 8362377.87, 5591021,
                                                 3481989.83,  1678043.12, 0};
    static constexpr std::array<std::array<double, 10>, 6> rows{{
        {1.410526172116255e-8, 0.00000898305509648872, -1.9939833816331, 200.9824383106796,
         -187.2403703815547, 91.6087516669843, -23.38765649603339, 2.57121317296198,
         -0.03801003308653, 17337981.2},
        {-7.435856389565537e-9, 0.000008983055097726239, -0.78625201886289, 96.32687599759846,
         -1.85204757529826, -59.36935905485877, 47.40033549296737, -16.50741931063887,
         2.28786674699375, 10260144.86},
        {-3.030883460898826e-8, 0.00000898305509983578, 0.30071316287616, 59.74293618442277,
         7.357984074871, -25.38371002664745, 13.45380521110908, -3.29883767235584, 0.32710905363475,
         6856817.37},
        {-1.981981304930552e-8, 0.000008983055099779535, 0.03278182852591, 40.31678527705744,
         0.65659298677277, -4.44255534477492, 0.85341911805263, 0.12923347998204, -0.04625736007561,
         4482777.06},
        {3.09191371068437e-9, 0.000008983055096812155, 0.00006995724062, 23.10934304144901,
         -0.00023663490511, -0.6321817810242, -0.00663494467273, 0.03430082397953,
         -0.00466043876332, 2555164.4},
        {2.890871144776878e-9, 0.000008983055095805407, -3.068298e-8, 7.47137025468032,
         -0.00000353937994, -0.02145144861037, -0.00001234426596, 0.00010322952773,
         -0.00000323890364, 826088.5},
    }};
    std::size_t band = 0;
    // The loop walks down until |y| is at least the band's threshold. For y = 4833212.34, the
    // value is below 12890594.86, 8362377.87 and 5591021 but not below 3481989.83, so row 3 is
    // used.
    while (band + 1 < bands.size() && std::abs(y) < bands[band])
        ++band;
    const auto& c = rows[band];
    // t is |y| divided by the row's last entry. The latitude is the polynomial in t with
    // coefficients c[2] to c[8], evaluated from the highest power down by Horner's rule.
    const double t = std::abs(y) / c[9];
    double lat = 0;
    for (int i = 6; i >= 0; --i)
        lat = lat * t + c[2 + i];
    // The longitude is linear in |x|. copysign gives both results the sign of their input, so
    // negative x or y mirror the positive side.
    return {std::copysign(c[0] + c[1] * std::abs(x), x), std::copysign(lat, y)};
}

class BaiduSearchAnswerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }

    // The content array of the answer, or an empty array when the answer has no such member.
    QJsonArray content(const std::string& words, int pn = -1) {
        return simGet(m_sim, baiduPath(words, pn)).json().value(u"content"_s).toArray();
    }

    MapSim m_sim;
};

// pn -1 stands for the first search and any other value for a re-fetch. begins is the expected
// opening text, count is the number of points on this page and total is the number of matches over
// all pages.
struct AnswerCase {
    const char* name;
    std::string words;
    int pn;
    const char* begins;
    int count;
    int total;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class BaiduAnswers : public BaiduSearchAnswerTest,
                     public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BaiduAnswers, BeginsWithWhatTellsPointsFromNone) {
    const AnswerCase& c = GetParam();
    const SimAnswer answer = simGet(m_sim, baiduPath(c.words, c.pn));
    ASSERT_EQ(answer.status, 200);
    // The opening text tells an answer with points ({"content":[) from one without ({"result":).
    EXPECT_TRUE(answer.body.startsWith(c.begins)) << answer.body.left(80).toStdString();
    for (const char byte : answer.body)
        ASSERT_GE(byte, 0) << "non-ASCII byte in " << answer.body.left(80).toStdString();
    const QJsonObject body = answer.json();
    const QJsonObject result = body.value(u"result"_s).toObject();
    EXPECT_EQ(result.value(u"count"_s).toInt(-1), c.count);
    EXPECT_EQ(body.value(u"content"_s).toArray().size(), c.count);
    EXPECT_EQ(result.value(u"total"_s).toInt(-1), c.total);
    // The first search (pn -1) and the re-fetch of page 0 both expect page_num 0.
    EXPECT_EQ(result.value(u"page_num"_s).toInt(-1), std::max(c.pn, 0));
    EXPECT_EQ(result.value(u"wd"_s).toString(), QString::fromStdString(c.words));
    EXPECT_TRUE(body.value(u"current_city"_s).isObject());
}

// The 24 shops give 10 on page 0 and 10 on page 1, which leaves 4 on page 2. Pages 3 and 80 answer
// no points but still report a total of 24.
INSTANTIATE_TEST_SUITE_P(
    Pages, BaiduAnswers,
    ::testing::Values(AnswerCase{"FirstSearch", "许昌市  超市 ", -1, R"({"content":[)", 10, 24},
                      AnswerCase{"ReFetchOfFirstPage", "许昌市  超市 ", 0, R"({"content":[)", 10,
                                 24},
                      AnswerCase{"LastPage", "许昌市  超市 ", 2, R"({"content":[)", 4, 24},
                      AnswerCase{"PastTheEnd", "许昌市  超市 ", 3, R"({"result":)", 0, 24},
                      AnswerCase{"FarPastTheEnd", "许昌市  超市 ", 80, R"({"result":)", 0, 24},
                      AnswerCase{"District", "广州市 越秀区 餐饮 ", -1, R"({"content":[)", 5, 5},
                      AnswerCase{"UnknownCity", "天津市  餐饮 ", -1, R"({"result":)", 0, 0},
                      AnswerCase{"UnknownKeyword", "北京市  书店 ", -1, R"({"result":)", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaiduSearchAnswerTest, PointsCarryEscapedTextsAndTelephoneOnlyWhenKnown) {
    const SimAnswer answer = simGet(m_sim, baiduPath("广州市 天河区 餐饮 "));
    const QByteArray escapedName =
        "\"name\":\"\\u7ca4\\u9999\\u697c(\\u5929\\u6cb3\\u5e97)\""; // 粤香楼(天河店)
    // The raw body is searched for the escaped form; the parsed JSON below is checked for the
    // decoded text.
    EXPECT_TRUE(answer.body.contains(escapedName)) << answer.body.left(200).toStdString();
    const QJsonArray points = answer.json().value(u"content"_s).toArray();
    ASSERT_EQ(points.size(), 7);
    const QJsonObject first = points[0].toObject();
    EXPECT_EQ(first.value(u"name"_s).toString(), u"粤香楼(天河店)"_s);
    EXPECT_EQ(first.value(u"addr"_s).toString(), u"广州市天河区天河路208号"_s);
    EXPECT_EQ(first.value(u"tel"_s).toString(), u"020-38801234"_s);
    EXPECT_FALSE(first.value(u"uid"_s).toString().isEmpty());
    EXPECT_EQ(points[5].toObject().value(u"name"_s).toString(), u"兰州拉面(石牌店)"_s);
    // A point without a known telephone has no tel member at all, rather than an empty one.
    EXPECT_FALSE(points[5].toObject().contains(u"tel"_s));
}

TEST_F(BaiduSearchAnswerTest, CafesHaveAPinnedPairAndAnEmptyX) {
    const QJsonArray points = content("北京市  咖啡 ");
    ASSERT_EQ(points.size(), 4);
    // x and y are sent as integers in hundredths of a metre, so 1295681234 becomes 12956812.34,
    // the value converted just below.
    EXPECT_EQ(points[0].toObject().value(u"x"_s).toInteger(), 1295681234);
    EXPECT_EQ(points[0].toObject().value(u"y"_s).toInteger(), 483321234);
    const auto [lng, lat] = toLngLat(12956812.34, 4833212.34);
    EXPECT_NEAR(lng, 116.391759, 5e-7);
    EXPECT_NEAR(lat, 39.965401, 5e-7);
    // The fourth cafe has an empty string for x, while its y is still a number.
    EXPECT_EQ(points[3].toObject().value(u"x"_s), QJsonValue(QString()));
    EXPECT_TRUE(points[3].toObject().value(u"y"_s).isDouble());
    EXPECT_FALSE(points[2].toObject().contains(u"tel"_s));
}

// Every city band of the data set: the x/y of each point convert back to the coordinates
// another service gives for the same point.
TEST_F(BaiduSearchAnswerTest, MercatorConvertsBackToThePoint) {
    // Matches a run of spaces or commas, so either form of lonlat splits into two numbers.
    static const QRegularExpression separator(u"[ ,]+"_s);
    for (const std::string words :
         {"广州市  餐饮 ", "上海市  餐饮 ", "北京市  酒店 ", "许昌市  超市 "}) {
        const QJsonArray points = content(words);
        // The Tianditu answer for the same words serves as the reference. Its points are paired
        // with Baidu's in order and must carry the same names.
        const QJsonArray reference =
            simGet(m_sim, tiandituPath(words, 0, 10)).json().value(u"pois"_s).toArray();
        qsizetype checked = 0;
        for (const QJsonValue& entry : reference) {
            if (!entry.isObject())
                continue; // the Tianditu answer has junk elements
            const QStringList lonLat =
                entry.toObject().value(u"lonlat"_s).toString().split(separator);
            // Each object entry takes the next Baidu point, so both answers must list the same
            // places in the same order.
            ASSERT_LT(checked, points.size());
            const QJsonObject point = points[checked++].toObject();
            ASSERT_EQ(point.value(u"name"_s), entry.toObject().value(u"name"_s));
            // Dividing by 100 turns the integer hundredths back into metres before the inverse
            // projection.
            const auto [lng, lat] = toLngLat(double(point.value(u"x"_s).toInteger()) / 100,
                                             double(point.value(u"y"_s).toInteger()) / 100);
            EXPECT_NEAR(lng, lonLat.value(0).toDouble(), 1e-5) << words;
            EXPECT_NEAR(lat, lonLat.value(1).toDouble(), 1e-5) << words;
        }
        // Exactly ten points must be paired for each city.
        EXPECT_EQ(checked, 10) << words;
    }
}

} // namespace
