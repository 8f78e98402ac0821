// The pure parts of the Baidu source: the coordinate conversion, the page addresses a paging
// worker requests, and the reading of the service's answers.
#include "sources/baidu/BaiduSearchPages.h"
#include "sources/baidu/BaiduMercator.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each row pairs Mercator x and y texts with the expected "lng@lat" text. The southern and western
// row uses the Beijing magnitudes with minus signs and gets the Beijing result with both signs
// flipped. A coordinate that is empty or not a number gives an empty result instead of a partial
// pair.
TEST(BaiduMercator, ConvertsByTheBandOfTheLatitude) {
    const struct {
        const char* name;
        QString x, y, lngLat;
    } rows[] = {
        {"Beijing, band 3", u"1295681234"_s, u"483321234"_s, u"116.391759@39.965401"_s},
        {"numeric texts with a fraction", u"1295681234.0"_s, u"483321234"_s,
         u"116.391759@39.965401"_s},
        {"southern and western signs", u"-1295681234"_s, u"-483321234"_s,
         u"-116.391759@-39.965401"_s},
        {"Guangzhou, band 4", u"1261507200"_s, u"254782100"_s, u"113.321887@22.438687"_s},
        {"near the equator, band 5", u"1000000000"_s, u"100000000"_s, u"89.830551@9.006448"_s},
        {"far north, band 0", u"1300000000"_s, u"1300000000"_s, u"116.779716@75.263079"_s},
        {"x empty", QString(), u"483321234"_s, QString()},
        {"y empty", u"1295681234"_s, QString(), QString()},
        {"x not a number", u"12956a"_s, u"483321234"_s, QString()},
    };
    // As the expected texts show, the result joins longitude and latitude with '@' and has six
    // decimals each, so a failure names the row and shows both texts.
    for (const auto& row : rows)
        EXPECT_EQ(mcToLngLat(row.x, row.y), row.lngLat) << row.name;
}

// pageAddress sets pn to the page and nn to ten times the page, drops the old t, and appends t as
// the stamp times 1000. For example, page 2 with stamp 1765000002 gives
// "&pn=2&nn=20&ie=utf-8&t=1765000002000".
TEST(BaiduSearchPages, PagingRewritesPageNumbersAndPutsAFreshStampLast) {
    const QString captured =
        u"http://map.test/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=con"
        "&wd=a&pn=1&nn=10&t=1700000000123&ie=utf-8"_s;
    QString address = captured;
    QStringList requested;
    for (int page = 0; page < 3; ++page) {
        // Each call is given the previous call's result, so the rewrite must also work on its own
        // output, with t already last.
        address = BaiduSearchPages::pageAddress(address, page, 1765000000 + page);
        requested << address;
    }
    const QString front =
        u"http://map.test/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=con&wd=a"_s;
    EXPECT_EQ(requested, (QStringList{front + u"&pn=0&nn=0&ie=utf-8&t=1765000000000"_s,
                                      front + u"&pn=1&nn=10&ie=utf-8&t=1765000001000"_s,
                                      front + u"&pn=2&nn=20&ie=utf-8&t=1765000002000"_s}));

    // This address has no pn or nn, so only the stamp changes: t=1 is removed from the middle and
    // t=9000 goes after x=2.
    const QString noPages = u"http://map.test/?qt=s&wd=a&t=1&x=2"_s;
    EXPECT_EQ(BaiduSearchPages::pageAddress(noPages, 5, 9),
              u"http://map.test/?qt=s&wd=a&x=2&t=9000"_s);
    // An address with no t at all comes back unchanged, and no stamp is added to it.
    EXPECT_EQ(BaiduSearchPages::pageAddress(u"http://map.test/?qt=s"_s, 5, 9),
              u"http://map.test/?qt=s"_s);
}

// isSearchRequest needs the marker right after the given host, over http or https. In the "other
// host" row, the address is still read as a first-page search even though it is not taken, which
// shows the other two checks do not look at the host.
TEST(BaiduSearchPages, OnlyTheServicesSearchRequestsAreTakenOver) {
    const QString host = u"127.0.0.1:8080/baidu"_s;
    const QString marker = BaiduSearchPages::requestMarker();
    const struct {
        const char* name;
        QString address;
        bool taken, firstPage, paged;
    } rows[] = {
        {"first page of a search",
         u"http://127.0.0.1:8080/baidu"_s + marker + u"direct&qt=s&da_src=searchBox.button&nn=0"_s,
         true, true, false},
        {"next page", u"http://127.0.0.1:8080/baidu"_s + marker + u"direct&qt=con&pn=1&nn=10&t=1"_s,
         true, false, true},
        {"other query", u"http://127.0.0.1:8080/baidu"_s + marker + u"direct&qt=ext&nn=0"_s, false,
         false, false},
        {"other host",
         u"http://127.0.0.2:8080/baidu"_s + marker + u"direct&qt=s&da_src=searchBox.button&nn=0"_s,
         false, true, false},
        {"marker not right after the host",
         u"http://127.0.0.1:8080/baidu/x"_s + marker + u"qt=s&"_s, false, false, false},
        {"another host naming the service in its query",
         u"http://other.test/r?to=http://127.0.0.1:8080/baidu"_s + marker + u"qt=s&"_s, false,
         false, false},
        {"https", u"https://127.0.0.1:8080/baidu"_s + marker + u"direct&qt=con&pn=1&nn=10"_s, true,
         false, true},
    };
    // The three checks are compared separately per row, so one failure does not hide the others.
    for (const auto& row : rows) {
        EXPECT_EQ(BaiduSearchPages::isSearchRequest(row.address, host), row.taken) << row.name;
        EXPECT_EQ(BaiduSearchPages::isFirstPageSearch(row.address), row.firstPage) << row.name;
        EXPECT_EQ(BaiduSearchPages::isPagedSearch(row.address), row.paged) << row.name;
    }
}

// Four entries in "content" give three points, because the bare 7 is not a point. x is accepted as
// a number or as a text. A point whose x is empty or not a number is kept, but with empty
// coordinates.
TEST(BaiduSearchPages, AnswersGivePointsWithConvertedCoordinates) {
    const auto points = BaiduSearchPages::readAnswer(
        uR"({"content":[{"name":"\u7532\u5e97","tel":"010-1,138","addr":"\u4e00\u8def\/1\u53f7",)"
        uR"("x":1295681234,"y":"483321234"},7,{"name":"\u4e59\"\u5e97","x":"","y":"1"},)"
        uR"({"name":"\u4e19\u5e97","x":"abc","y":"483321234"}],"result":{"total":3}})"_s);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 3);
    EXPECT_EQ(points->at(0).title, u"甲店"_s);
    EXPECT_EQ(points->at(0).phone, u"010-1,138"_s);
    EXPECT_EQ(points->at(0).address, u"一路/1号"_s);
    EXPECT_EQ(points->at(0).x, u"116.391759"_s);
    EXPECT_EQ(points->at(0).y, u"39.965401"_s);
    EXPECT_EQ(points->at(1).title, u"乙\"店"_s) << "an escaped quote stays a quote";
    EXPECT_TRUE(points->at(1).x.isEmpty() && points->at(1).y.isEmpty());
    EXPECT_EQ(points->at(2).title, u"丙店"_s) << "a coordinate that is no number keeps the point";
    EXPECT_TRUE(points->at(2).x.isEmpty() && points->at(2).y.isEmpty());

    for (const QString& empty :
         {uR"({"result":{"total":1},"content":[{"name":"a","x":"1","y":"2"}]})"_s,
          uR"({"content":[]})"_s, uR"({"other":1})"_s, u"not json"_s, QString(),
          uR"({"content":[{"name":"\uZZZZ"}]})"_s})
        EXPECT_FALSE(BaiduSearchPages::readAnswer(empty)) << empty.toStdString();
}

// Escapes inside texts are the JSON's own: each text reads exactly as the service wrote it, and
// no escape costs the page.
TEST(BaiduSearchPages, EscapesInTextsKeepTheirCharactersAndThePage) {
    // Each escaped form goes into both the name and the address, so both fields are decoded the
    // same way.
    const struct {
        const char* name;
        QString escaped;
        QString text;
    } cases[] = {
        {"slash", uR"(1\/2号)"_s, u"1/2号"_s},
        {"quote", uR"(\"老\"店)"_s, u"\"老\"店"_s},
        {"quote as u0022", uR"(A\u0022B)"_s, u"A\"B"_s},
        {"backslash as u005c", uR"(A\u005cB)"_s, u"A\\B"_s},
        {"backslash before u", uR"(A\\u4e00)"_s, u"A\\u4e00"_s},
        {"control character", uR"(A\tB\u0001C)"_s, u"A\tB\u0001C"_s},
        {"unicode", uR"(\u7532\u5e97)"_s, u"甲店"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = BaiduSearchPages::readAnswer(
            uR"({"content":[{"name":")"_s + c.escaped + uR"(","addr":")"_s + c.escaped +
            uR"(","tel":"1"},{"name":"二","addr":"二路"}]})"_s);
        ASSERT_TRUE(points);
        ASSERT_EQ(points->size(), 2);
        EXPECT_EQ(points->at(0).title, c.text);
        EXPECT_EQ(points->at(0).address, c.text);
        // The second point proves that reading went on past the escaped texts instead of losing
        // the rest of the answer.
        EXPECT_EQ(points->at(1).title, u"二"_s);
    }
}
