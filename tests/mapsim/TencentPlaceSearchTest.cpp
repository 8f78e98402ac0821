// The simulated Tencent place search: paging, the 200-point cap, point fields, key errors.
#include "SimHttp.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Every test gets its own simulator; SetUp stops the test at once if it did not start and prints
// the simulator's error text.
class TencentPlaceSearchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }

    // Fetches one page through tencentPath and the simulator. The HTTP status is checked with
    // EXPECT, not ASSERT, so after a failed request the test still goes on with whatever
    // answer.json() makes of the body.
    QJsonObject search(const std::string& keyword, const std::string& region, int pageIndex,
                       int pageSize = 20) {
        const SimAnswer answer = simGet(m_sim, tencentPath(keyword, region, pageIndex, pageSize));
        EXPECT_EQ(answer.status, 200);
        return answer.json();
    }

    MapSim m_sim;
};

// Titles of the object elements of "data", in order.
QStringList titles(const QJsonObject& answer) {
    QStringList list;
    // Non-object elements are skipped, so a null in "data" adds no title: the whole-city answer
    // has 13 elements but gives 12 titles.
    for (const QJsonValue& point : answer.value(u"data").toArray()) {
        if (point.isObject())
            list.append(point[u"title"].toString());
    }
    return list;
}

QString shop(int n) {
    // Pads the number to two decimal digits with '0', so shop(3) writes 03 and shop(21) writes 21.
    return QStringLiteral("许昌便民超市(第%1店)").arg(n, 2, 10, QChar(u'0'));
}

struct PageCase {
    const char* name;
    std::string keyword;
    std::string region;
    int pageIndex;
    int pageSize;
    // Expected "count" member: the total the service reports, not the number of points on this
    // page.
    int count;
    QStringList titles; // empty: checked by size only
    // Number of object elements expected on the page, nulls not included.
    int size;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class TencentPaging : public TencentPlaceSearchTest,
                      public ::testing::WithParamInterface<PageCase> {};

TEST_P(TencentPaging, AnswersThePageOfTheQuery) {
    const PageCase& c = GetParam();
    const QJsonObject answer = search(c.keyword, c.region, c.pageIndex, c.pageSize);
    // The -1 fallback keeps a missing member from passing as 0, the success status.
    EXPECT_EQ(answer[u"status"].toInt(-1), 0);
    EXPECT_EQ(answer[u"message"].toString(), QStringLiteral("query ok"));
    // Same reason here: without it, the zero-count cases would pass on an answer that has no count
    // at all.
    EXPECT_EQ(answer[u"count"].toInt(-1), c.count);
    const QStringList got = titles(answer);
    EXPECT_EQ(got.size(), c.size);
    // Cases with no titles check only how many points came back.
    if (!c.titles.isEmpty()) {
        EXPECT_EQ(got, c.titles);
    }
}

const QStringList kTianhe{
    QStringLiteral("粤香楼(天河店)"),      QStringLiteral("点都德(天河北店)"),
    QStringLiteral("陶陶居(体育西店)"),    QStringLiteral("太二酸菜鱼(正佳店)"),
    QStringLiteral("广州酒家(天河店)"),    QStringLiteral("兰州拉面(石牌店)"),
    QStringLiteral("潮汕牛肉火锅(岗顶店)")};
const QStringList kYuexiu{QStringLiteral("莲香楼"), QStringLiteral("银记肠粉(文明路店)"),
                          QStringLiteral("惠食佳(越秀店)"), QStringLiteral("南信甜品"),
                          QStringLiteral("仁信双皮奶")};

// A keyword gives the same totals with or without a trailing space (WholeCity and PagePastTheEnd
// both report 12). The city holds 12 points, Tianhe's 7 followed by Yuexiu's 5, and page 2 past
// them keeps count 12 but has no points. With 24 points, page 3 of size 5 starts at (3-1)*5+1 =
// 11, giving shops 11 to 15, while page 2 of size 20 holds four points, the first repeating shop
// 03. A page size of 50 still yields 20 points. Beijing's 245 points stop after page 10 (10*20 =
// 200): page 11 is empty though count stays 245.
INSTANTIATE_TEST_SUITE_P(
    Queries, TencentPaging,
    ::testing::Values(PageCase{"WholeCity", "餐饮 ", "广州市", 1, 20, 12, kTianhe + kYuexiu, 12},
                      PageCase{"CityAndDistrict", "餐饮 ", "广州市天河区", 1, 20, 7, kTianhe, 7},
                      PageCase{"DistrictWithoutPoints", "餐饮 ", "广州市海珠区", 1, 20, 0, {}, 0},
                      PageCase{"UnknownKeyword", "五金", "广州市", 1, 20, 0, {}, 0},
                      PageCase{"PagePastTheEnd", "餐饮", "广州市", 2, 20, 12, {}, 0},
                      PageCase{"SecondPageRepeatsShop03",
                               "超市 ",
                               "许昌市",
                               2,
                               20,
                               24,
                               {shop(3), shop(21), shop(22), shop(23)},
                               4},
                      PageCase{"SmallPages",
                               "超市",
                               "许昌市",
                               3,
                               5,
                               24,
                               {shop(11), shop(12), shop(13), shop(14), shop(15)},
                               5},
                      PageCase{"PageSizeCappedAt20", "超市", "许昌市", 1, 50, 24, {}, 20},
                      PageCase{"TenthPageIsTheLastOf200", "酒店 ", "北京市", 10, 20, 245, {}, 20},
                      PageCase{"NothingPast200Points", "酒店 ", "北京市", 11, 20, 245, {}, 0},
                      PageCase{"LargeCity", "餐饮 ", "上海市", 1, 20, 860, {}, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the first district point field by field; the coordinates are compared exactly as doubles,
// so the simulator must write these decimal values unchanged.
TEST_F(TencentPlaceSearchTest, PointCarriesTheServiceFields) {
    const QJsonObject answer = search("餐饮 ", "广州市天河区", 1);
    const QJsonObject first = answer[u"data"].toArray().first().toObject();
    EXPECT_EQ(first[u"title"].toString(), QStringLiteral("粤香楼(天河店)"));
    EXPECT_EQ(first[u"address"].toString(), QStringLiteral("广州市天河区天河路208号"));
    EXPECT_EQ(first[u"tel"].toString(), QStringLiteral("020-38801234"));
    EXPECT_EQ(first[u"location"][u"lat"].toDouble(), 23.1372);
    EXPECT_EQ(first[u"location"][u"lng"].toDouble(), 113.3245);
    EXPECT_EQ(first[u"ad_info"][u"district"].toString(), QStringLiteral("天河区"));
    EXPECT_EQ(first[u"ad_info"][u"adcode"].toInt(), 440106);
    // The id is only required to be non-empty; its form is not checked.
    EXPECT_FALSE(first[u"id"].toString().isEmpty());
}

TEST_F(TencentPlaceSearchTest, PlaceWithoutTelephoneHasASingleBlank) {
    const QJsonArray data = search("餐饮", "广州市天河区", 1)[u"data"].toArray();
    // Index 5 is the sixth district point, in the same order as kTianhe.
    EXPECT_EQ(data.at(5)[u"title"].toString(), QStringLiteral("兰州拉面(石牌店)"));
    // A place with no telephone carries a one-space string, not an empty or missing tel.
    EXPECT_EQ(data.at(5)[u"tel"].toString(), QStringLiteral(" "));
}

TEST_F(TencentPlaceSearchTest, NullElementStandsBeforeTheEighthPoint) {
    const QJsonArray data = search("餐饮", "广州市", 1)[u"data"].toArray();
    // 12 points plus one null element; the ASSERT stops the test before at(8) could read past a
    // shorter array.
    ASSERT_EQ(data.size(), 13);
    EXPECT_TRUE(data.at(7).isNull());
    // The null at index 7 shifts the eighth point, Yuexiu's first, to index 8.
    EXPECT_EQ(data.at(8)[u"title"].toString(), QStringLiteral("莲香楼"));
}

TEST_F(TencentPlaceSearchTest, BodyStartsWithStatusAndMessage) {
    const SimAnswer answer = simGet(m_sim, tencentPath("餐饮", "广州市", 1));
    // Checked on the raw body because QJsonObject keeps its keys sorted, so parsing would hide the
    // member order and the compact spacing; the first 80 characters are printed on failure.
    EXPECT_TRUE(answer.body.startsWith(R"({"status":0,"message":"query ok","count":12,)"))
        << answer.body.left(80).toStdString();
}

struct ErrorCase {
    const char* name;
    // Fault name handed to setFault before the request.
    const char* fault;
    std::string path;
    int status;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class TencentErrors : public TencentPlaceSearchTest,
                      public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TencentErrors, AnswerStatusCodeWithoutQueryOk) {
    const ErrorCase& c = GetParam();
    // If the simulator refuses the fault name, the rest of the case would check the wrong answer,
    // so the test stops here.
    ASSERT_TRUE(m_sim.setFault(QString::fromLatin1(c.fault)));
    const SimAnswer answer = simGet(m_sim, c.path);
    // Key errors still come back as HTTP 200; only the JSON status tells them apart.
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()[u"status"].toInt(), c.status);
    EXPECT_EQ(answer.json()[u"message"].toString(), QString::fromUtf8(c.message));
    // Searches the raw body, so the success message may not appear anywhere, not only in
    // "message".
    EXPECT_FALSE(answer.body.contains("query ok"));
    EXPECT_FALSE(answer.json().contains(u"data"));
}

// The invalid-key case relies on a simulator fault, while the other two set no fault and break the
// request itself: an empty key passed as tencentPath's fifth argument, and a hand-written path
// whose boundary is nearby(...) instead of a region.
INSTANTIATE_TEST_SUITE_P(
    Keys, TencentErrors,
    ::testing::Values(
        ErrorCase{"InvalidKeyFault", "invalidkey", tencentPath("餐饮", "广州市", 1), 190,
                  "无效的key"},
        ErrorCase{"EmptyKey", "none", tencentPath("餐饮", "广州市", 1, 20, ""), 311, "key格式错误"},
        ErrorCase{"BoundaryNotARegion", "none",
                  "/ws/place/v1/search?keyword=餐饮&boundary=nearby(1,2,3)&key=K1234567890", 310,
                  "请求参数信息有误"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
