// The data endpoints behind the simulated Amap API and Mapbar page, through plain HTTP.
#include "SimHttp.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

struct DataCase {
    const char* name;
    const char* fault;
    std::string path;
    const char* member; // a top-level member and its expected value as text
    QString value;
    const char* list; // a top-level array and its expected size
    qsizetype size;
};

void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

class AmapMapbarData : public ::testing::TestWithParam<DataCase> {
protected:
    MapSim m_sim;
};

// Strings come back as they are and any other value is read as an integer, so a count sent as the
// string "12" or as the number 12 both become "12"; a member that is missing reads as "0".
QString memberText(const QJsonValue& v) {
    return v.isString() ? v.toString() : QString::number(v.toInteger());
}

TEST_P(AmapMapbarData, AnswersAsExpected) {
    const DataCase& c = GetParam();
    ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString();
    // The result of setFault is asserted, so an unknown fault name stops the row before any
    // request is sent.
    ASSERT_TRUE(m_sim.setFault(QString::fromLatin1(c.fault)));
    const SimAnswer answer = simGet(m_sim, c.path);
    ASSERT_EQ(answer.status, 200);
    const QJsonObject body = answer.json();
    EXPECT_EQ(memberText(body.value(QLatin1String(c.member))), c.value);
    EXPECT_EQ(body.value(QLatin1String(c.list)).toArray().size(), c.size);
}

// The prefix shared by the text searches; each row appends its city and its own offset and page.
const std::string kText = "/v3/place/text?keywords=餐饮&city=";

// The counts trace the paging rules. With 12 places, page 2 at 50 a page is past the end, so pois
// is empty while count stays 12. An offset of 80 answers only 50 pois. Page 500 at offset 1 still
// answers one of 860 places. For the around search, 148 places at 50 a page leave 148 - 100 = 48
// on page 3. For Mapbar, a total of 12 at rn 10 leaves 2 on page 2.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, AmapMapbarData,
    ::testing::Values(
        DataCase{"PlacePastTheLastPage", "none", kText + "广州市&offset=50&page=2", "count",
                 QStringLiteral("12"), "pois", 0},
        DataCase{"PlacePageSizeCappedAt50", "none", kText + "上海市&offset=80&page=1", "count",
                 QStringLiteral("860"), "pois", 50},
        DataCase{"PlacePageIndexCappedAt100", "none", kText + "上海市&offset=1&page=500", "count",
                 QStringLiteral("860"), "pois", 1},
        DataCase{"PlaceInvalidKey", "invalidkey", kText + "广州市&offset=50&page=1", "info",
                 QStringLiteral("INVALID_USER_KEY"), "pois", 0},
        DataCase{"AroundTakesEveryCity", "none",
                 "/v3/place/around?keywords=餐饮&location=121.162,31.294&radius=6000&offset=50"
                 "&page=3",
                 "count", QStringLiteral("148"), "pois", 48},
        DataCase{"AroundNaNCentre", "none",
                 "/v3/place/around?keywords=餐饮&location=NaN,31.186&radius=6000", "info",
                 QStringLiteral("INVALID_PARAMS"), "pois", 0},
        DataCase{"DistrictOfCity", "none", "/v3/config/district?keywords=上海市&subdistrict=2",
                 "count", QStringLiteral("1"), "districts", 1},
        DataCase{"DistrictUnknown", "none", "/v3/config/district?keywords=天津市&subdistrict=2",
                 "count", QStringLiteral("0"), "districts", 0},
        DataCase{"MapbarDistrictWords", "none", "/search/api?c=广州市&k=天河区餐饮&pn=1&rn=10",
                 "total", QStringLiteral("7"), "pois", 7},
        DataCase{"MapbarSecondPage", "none", "/search/api?c=广州市&k=餐饮&pn=2&rn=10", "total",
                 QStringLiteral("12"), "pois", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The key parameter percent-decodes to k");alert(1);//. The loader script must carry that text
// inside a JSON string with its quote escaped, and the script must still define window.AMap.
TEST(AmapLoader, RequestTextEntersTheScriptOnlyAsJson) {
    MapSim sim;
    ASSERT_TRUE(sim.isRunning()) << sim.errorString().toStdString();
    const SimAnswer answer = simGet(sim, "/maps?v=1.4.9&key=k%22%29%3Balert%281%29%3B%2F%2F");
    ASSERT_EQ(answer.status, 200);
    // Only the first 600 bytes go into the failure message, which keeps it short.
    EXPECT_TRUE(answer.body.contains(R"("key":"k\");alert(1);//")"))
        << answer.body.left(600).toStdString();
    EXPECT_TRUE(answer.body.contains("window.AMap"));
}

} // namespace
