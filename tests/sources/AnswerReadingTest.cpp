// The HTTP-paged sources' answers read from their text, the cases their drivers act on.
#include "sources/tencent/TencentAnswer.h"
#include "sources/tianditu/TiandituAnswer.h"
#include "sources/tianditu/TiandituDriver.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The points of an answer as "title|phone|address|x|y", one a line.
std::string pointLines(const QList<PointRecord>& points) {
    // The five fields are joined with '|' and the points with '\n'. No points gives an empty
    // string.
    QStringList lines;
    for (const PointRecord& p : points)
        lines << QStringList{p.title, p.phone, p.address, p.x, p.y}.join(u'|');
    return lines.join(u'\n').toStdString();
}

} // namespace

// splitLonLat accepts only two parts separated by blanks, and any run of blanks counts as one
// separator. A comma, a third part or a missing half clears both outputs instead of filling one.
TEST(TiandituAnswer, LonLatGivesBothCoordinatesOrNeither) {
    struct Case {
        QString lonlat;
        QString x;
        QString y;
    };
    const Case cases[] = {
        {u"113.3245 23.1372"_s, u"113.3245"_s, u"23.1372"_s},
        {u"113.3245  23.1372"_s, u"113.3245"_s, u"23.1372"_s}, // the doubled blank
        {u"113.3245,23.1372"_s, {}, {}},
        {u"113.3245 23.1372 0"_s, {}, {}},
        {u"113.3245 "_s, {}, {}}, // half a coordinate is none
        {u" 23.1372"_s, {}, {}},
        {u""_s, {}, {}},
    };
    for (const Case& c : cases) {
        // Presetting "old" shows that a rejected input overwrites both outputs with empty text
        // rather than leaving them as they were.
        QString x = u"old"_s;
        QString y = u"old"_s;
        TiandituAnswer::splitLonLat(c.lonlat, x, y);
        EXPECT_EQ(x, c.x) << c.lonlat.toStdString();
        EXPECT_EQ(y, c.y) << c.lonlat.toStdString();
    }
}

// The failure text is built from the returncode and msg fields. Truncated JSON gives the parse
// failure text. Empty input gives neither a failure nor points.
TEST(TiandituAnswer, FailuresAndPoints) {
    EXPECT_EQ(TiandituAnswer::read(u"{\"returncode\":\"403\",\"msg\":\"权限验证失败\"}"_s).failure,
              u"天地图返回错误 403：权限验证失败"_s);
    EXPECT_EQ(TiandituAnswer::read(u"{\"pois\":[{\"name\":"_s).failure,
              u"服务返回的内容无法解析"_s);
    const TiandituAnswer none = TiandituAnswer::read(QString());
    EXPECT_TRUE(none.failure.isEmpty());
    EXPECT_TRUE(none.points.isEmpty());

    // entryCount counts all three array entries, including null and 7, while points keeps only the
    // object. A phone given as a JSON number comes back as its digits.
    const TiandituAnswer page = TiandituAnswer::read(
        u"{\"returncode\":\"100\",\"pois\":[null,7,{\"name\":\"店\",\"phone\":13800138000,"
        "\"address\":\"路1号\",\"lonlat\":\"113.3 23.1\"}]}"_s);
    EXPECT_TRUE(page.failure.isEmpty());
    EXPECT_EQ(page.entryCount, 3);
    EXPECT_EQ(pointLines(page.points), "店|13800138000|路1号|113.3|23.1");
    EXPECT_EQ(page.total, -1) << "an answer without a count says nothing of the total";
}

// The service's count, a number or a text, says when a job has every page; the service's last
// start ends it whatever the count.
TEST(TiandituAnswer, TheCountSaysWhichPageIsTheLast) {
    // The count may be a number or a numeric string. Non-numeric text, a negative number or no
    // count gives -1, while 0 stays 0.
    const struct {
        const char* answer;
        qint64 total;
    } totals[] = {
        {R"({"count":24,"pois":[]})", 24},
        {R"({"count":"245","pois":[]})", 245},
        {R"({"count":0})", 0},
        {R"({"count":"many","pois":[]})", -1},
        {R"({"count":-3})", -1},
        {R"({"pois":[]})", -1},
    };
    for (const auto& t : totals)
        EXPECT_EQ(TiandituAnswer::read(QString::fromUtf8(t.answer)).total, t.total) << t.answer;

    // A first page of 300 covers totals up to 300, so 300 is last and 301 is not. An unknown total
    // at start 0 is not last. Start 300 is last whatever the total.
    const struct {
        int start;
        qint64 total;
        bool last;
    } pages[] = {
        {0, 24, true},    {0, 0, true},     {0, 300, true},   {0, 301, false},
        {0, -1, false},   {300, 860, true}, {300, -1, true},  {0, 999999999, false},
    };
    for (const auto& p : pages)
        EXPECT_EQ(TiandituDriver::isLastPage(p.start, p.total), p.last)
            << p.start << " of " << p.total;
}

// A failure is built from status and message, and HTML gives the parse failure. Status 0 without
// the message "query ok" leaves count at zero.
TEST(TencentAnswer, FailuresCountAndPoints) {
    EXPECT_EQ(TencentAnswer::read(u"{\"status\":190,\"message\":\"无效的key\"}"_s).failure,
              u"腾讯地图返回错误 190：无效的key"_s);
    EXPECT_EQ(TencentAnswer::read(u"<html>busy</html>"_s).failure, u"服务返回的内容无法解析"_s);
    EXPECT_FALSE(TencentAnswer::read(u"{\"status\":0,\"count\":5,\"data\":[]}"_s).count)
        << "no \"query ok\": no answer to page by";

    // The tel field, a single blank, is kept as it is rather than dropped.
    const TencentAnswer page = TencentAnswer::read(
        u"{\"status\":0,\"message\":\"query ok\",\"count\":24,\"data\":[null,{\"title\":\"店\","
        "\"tel\":\" \",\"address\":\"路\",\"location\":{\"lat\":34.0263,\"lng\":113.8236}}]}"_s);
    EXPECT_EQ(page.count, 24);
    // x holds the latitude, as this source has always written it.
    EXPECT_EQ(pointLines(page.points), "店| |路|34.0263|113.8236");
}

// What a refusal says about the key that asked; a refusal of the query leaves the key usable.
TEST(TencentAnswer, RefusalsAboutTheKeyAreToldApart) {
    using Verdict = TencentAnswer::KeyVerdict;
    // Only 120 (Busy) and 121 (Spent) and the listed 110, 113, 190, 199 and 311 (Invalid) mark the
    // key. The other listed refusals leave it Usable.
    const struct {
        int status;
        Verdict verdict;
    } rows[] = {
        {120, Verdict::Busy},    {121, Verdict::Spent},   {110, Verdict::Invalid},
        {113, Verdict::Invalid}, {190, Verdict::Invalid}, {199, Verdict::Invalid},
        {311, Verdict::Invalid}, {114, Verdict::Usable},  {310, Verdict::Usable},
        {347, Verdict::Usable},  {122, Verdict::Usable},
    };
    for (const auto& row : rows) {
        // Whatever the verdict, the answer keeps the status and message and builds the same
        // failure text.
        const TencentAnswer answer = TencentAnswer::read(
            u"{\"status\":%1,\"message\":\"说明\"}"_s.arg(row.status));
        EXPECT_EQ(answer.keyVerdict, row.verdict) << row.status;
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.message, u"说明"_s);
        EXPECT_EQ(answer.failure, u"腾讯地图返回错误 %1：说明"_s.arg(row.status));
    }
    // A successful answer is Usable as well.
    EXPECT_EQ(TencentAnswer::read(u"{\"status\":0,\"message\":\"query ok\",\"data\":[]}"_s)
                  .keyVerdict,
              Verdict::Usable);
}
