#include "support/SimRun.h"
#include "support/XuchangShops.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString row(const QString& title, const QString& mobile, const QString& landline,
            const QString& address, const QString& city, const QString& keyword,
            const QString& xy) {
    return QStringList{title,          mobile,      landline, address,  city,
                       keyword + u' ', u"天地图"_s, xy,       QString()}
        .join(u'|');
}

// 广州市 餐饮 as the simulator holds it (addresses carry city and district): points without a phone
// are dropped, the point whose "lonlat" uses a comma keeps empty coordinates, a null element before
// 莲香楼 is skipped.
QStringList guangzhouRestaurants() {
    const QString c = u"广州市"_s, k = u"餐饮"_s;
    return {
        row(u"粤香楼(天河店)"_s, {}, u"020-38801234"_s, u"广州市天河区天河路208号"_s, c, k,
            u"113.3245,23.1372"_s),
        row(u"点都德(天河北店)"_s, u"13800138000"_s, u"020-38802345"_s,
            u"广州市天河区天河北路233号"_s, c, k, u"113.3302,23.1456"_s),
        row(u"陶陶居(体育西店)"_s, {}, u"020-38803456"_s, u"广州市天河区体育西路101号"_s, c, k,
            u"113.3218,23.139"_s),
        row(u"太二酸菜鱼(正佳店)"_s, u"13711112222 13833334444"_s, {}, u"广州市天河区天河路228号"_s,
            c, k, u"113.3271,23.1335"_s),
        row(u"广州酒家(天河店)"_s, {}, u"020-87654321  020-87654322"_s,
            u"广州市天河区林和西路9号"_s, c, k, {}),
        row(u"潮汕牛肉火锅(岗顶店)"_s, u"18912345678"_s, {}, u"广州市天河区天河路490号"_s, c, k,
            u"113.3501,23.1336"_s),
        row(u"莲香楼"_s, {}, u"020-81888888"_s, u"广州市越秀区北京路118号"_s, c, k,
            u"113.269,23.125"_s),
        row(u"银记肠粉(文明路店)"_s, u"13560001111"_s, u"020-83331111"_s,
            u"广州市越秀区文明路108号"_s, c, k, u"113.2795,23.1229"_s),
        row(u"南信甜品"_s, {}, u"020-83335555 020-83336666"_s, u"广州市越秀区中山四路99号"_s, c, k,
            u"113.277,23.1296"_s),
        row(u"仁信双皮奶"_s, u"13600002222"_s, {}, u"广州市越秀区北京路326号"_s, c, k,
            u"113.2711,23.1268"_s),
    };
}

// 许昌市 超市: 23 shops; the repeated shop 03 is dropped as a duplicate. Landline, mobile or both
// ("/" between them) by the shop number.
QStringList xuchangSupermarkets() {
    QStringList rows;
    for (int n = 1; n <= 23; ++n) {
        const XuchangShop shop(n);
        rows << row(shop.title, shop.mobile, shop.landline, shop.address, u"许昌市"_s, u"超市"_s,
                    shop.lng + u',' + shop.lat);
    }
    return rows;
}

} // namespace

TEST(TiandituRun, TwoCitiesAndTwoKeywordsGiveExactlyTheExpectedRows) {
    SimRun f;
    ASSERT_TRUE(f.sim.isRunning()) << f.sim.errorString().toStdString();
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, u"广州市\n许昌市"_s, u"餐饮\n超市"_s));

    const QStringList expected = guangzhouRestaurants() + xuchangSupermarkets();
    EXPECT_EQ(lines(f.gridRows()), lines(expected));
    EXPECT_EQ(lines(f.archivedRows()), lines(expected));
    EXPECT_EQ(f.core().panel().recordCount, expected.size());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
    EXPECT_EQ(f.primarySlot().step, 999);

    // Every job is paged from 0 in steps of 300 up to the service's last start, with the job
    // search text as keyWord.
    QStringList firstJobStarts;
    for (const QString& request : f.sim.requests()) {
        if (!request.contains(u"\"keyWord\":\"广州市  餐饮 \""_s))
            continue;
        const qsizetype at = request.indexOf(u"\"start\":"_s);
        firstJobStarts << request.mid(at + 8, request.indexOf(u',', at) - at - 8);
    }
    EXPECT_EQ(firstJobStarts, (QStringList{u"0"_s, u"300"_s}));
}

TEST(TiandituRun, AQuoteInTheKeywordTravelsAsJsonStringContent) {
    SimRun f;
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, u"广州市"_s, u"餐\"饮"_s));
    bool seen = false;
    for (const QString& request : f.sim.requests())
        seen = seen || request.contains(u"\"keyWord\":\"广州市  餐\\\"饮 \""_s);
    EXPECT_TRUE(seen) << f.sim.requests().join(u'\n').toStdString();
}
