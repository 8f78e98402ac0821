// The simulated Tianditu POI query: paging by start/count, the older answer form and its quirks.
#include "SimHttp.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Each test starts its own simulator and stops at once, with the simulator's error, if it did not
// start.
class TiandituPoiQueryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }

    // count defaults to 300, the largest slice the simulator hands out: CountLimitedTo300 asks for
    // 1000 and gets 300.
    QJsonObject query(const std::string& keyWord, int start, int count = 300) {
        const SimAnswer answer = simGet(m_sim, tiandituPath(keyWord, start, count));
        EXPECT_EQ(answer.status, 200);
        return answer.json();
    }

    MapSim m_sim;
};

struct PageCase {
    const char* name;
    std::string keyWord;
    int start;
    int count;
    // Held as a QJsonValue so that the number 245 and the text "245" written for Beijing stay
    // distinct.
    QJsonValue total; // number or string, as the service writes it
    int pois;         // -1: no "pois" member at all
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class TiandituPaging : public TiandituPoiQueryTest,
                       public ::testing::WithParamInterface<PageCase> {};

TEST_P(TiandituPaging, AnswersTheSliceOfTheQuery) {
    const PageCase& c = GetParam();
    const QJsonObject answer = query(c.keyWord, c.start, c.count);
    // QJsonValue equality compares the type too, so a count written as text fails against a
    // number.
    EXPECT_EQ(answer[u"count"], c.total);
    if (c.pois < 0) {
        EXPECT_FALSE(answer.contains(u"pois"));
    } else {
        EXPECT_EQ(answer[u"pois"].toArray().size(), c.pois);
    }
}

// keyWord carries city, district and category separated by spaces, with two spaces where no
// district is given. For 860 points, starts 0 and 300 each get 300, start 600 gets the remaining
// 860-600 = 260, and start 900 gets no pois member at all. The junk elements count in pois but not
// in count: 5+2 = 7 and 12+2 = 14.
INSTANTIATE_TEST_SUITE_P(
    Queries, TiandituPaging,
    ::testing::Values(PageCase{"FirstPage", "上海市  餐饮 ", 0, 300, 860, 300},
                      PageCase{"SecondPage", "上海市  餐饮 ", 300, 300, 860, 300},
                      PageCase{"LastPage", "上海市  餐饮 ", 600, 300, 860, 260},
                      PageCase{"PastTheEndHasNoPois", "上海市  餐饮 ", 900, 300, 860, -1},
                      PageCase{"CountLimitedTo300", "上海市  餐饮 ", 0, 1000, 860, 300},
                      PageCase{"CountAsTextForBeijing", "北京市  酒店 ", 0, 300,
                               QStringLiteral("245"), 245},
                      // 越秀区 holds five points; a null and a number stand before its first.
                      PageCase{"DistrictWords", "广州市 越秀区 餐饮 ", 0, 300, 5, 7},
                      PageCase{"NothingFound", "许昌市  餐饮 ", 0, 300, 0, -1},
                      // 12 points with a null and a number before the eighth.
                      PageCase{"JunkElementsIncluded", "广州市  餐饮 ", 0, 300, 12, 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TiandituPoiQueryTest, OlderAnswerFormWithItsQuirks) {
    const QJsonArray pois = query("广州市  餐饮 ", 0)[u"pois"].toArray();
    // The whole-city slice: 12 points, a null at index 7 and a bare number at index 8.
    ASSERT_EQ(pois.size(), 14);
    struct Expected {
        int index;
        const char* name;
        const char* lonlat;
        const char* phone;
    };
    // Indexes 0 to 5 match the Tencent order because the junk stands later; 莲香楼 moves from 7 to 9
    // past the two junk elements. The rows cover the lonlat separators (one space, two spaces, a
    // comma) and phone texts with a prefix, with two numbers, or empty; unlike the Tencent answer,
    // a missing phone here is an empty string.
    const Expected rows[] = {
        {0, "粤香楼(天河店)", "113.3245 23.1372", "020-38801234"},
        {2, "陶陶居(体育西店)", "113.3218  23.139", "电话:020-38803456"},
        {4, "广州酒家(天河店)", "113.3283,23.1478", "020-87654321; 020-87654322"},
        {5, "兰州拉面(石牌店)", "113.3367 23.1301", ""},
        {9, "莲香楼", "113.269 23.125", "020-81888888"},
    };
    for (const Expected& row : rows) {
        const QJsonObject poi = pois.at(row.index).toObject();
        EXPECT_EQ(poi[u"name"].toString(), QString::fromUtf8(row.name)) << row.index;
        EXPECT_EQ(poi[u"lonlat"].toString(), QString::fromUtf8(row.lonlat)) << row.index;
        EXPECT_EQ(poi[u"phone"].toString(), QString::fromUtf8(row.phone)) << row.index;
    }
    EXPECT_TRUE(pois.at(7).isNull());
    // toInt reads the bare number element directly.
    EXPECT_EQ(pois.at(8).toInt(), 7);
    EXPECT_EQ(pois.at(0)[u"address"].toString(), QStringLiteral("广州市天河区天河路208号"));
}

TEST_F(TiandituPoiQueryTest, InvalidKeyFaultGivesAnErrorWithoutPois) {
    ASSERT_TRUE(m_sim.setFault(QStringLiteral("invalidkey")));
    const QJsonObject answer = query("广州市  餐饮 ", 0);
    // The error answer drops pois and fills msg, while the query helper still expects HTTP 200.
    EXPECT_FALSE(answer.contains(u"pois"));
    EXPECT_FALSE(answer[u"msg"].toString().isEmpty());
}

TEST_F(TiandituPoiQueryTest, UnreadablePostStrGivesAnErrorWithoutPois) {
    // A quote inside the search words breaks the JSON text of postStr.
    const QJsonObject answer = query("广州市  餐\"饮 ", 0);
    // Same shape as the key error: no pois and a non-empty msg.
    EXPECT_FALSE(answer.contains(u"pois"));
    EXPECT_FALSE(answer[u"msg"].toString().isEmpty());
}

} // namespace
