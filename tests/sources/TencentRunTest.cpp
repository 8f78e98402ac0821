#include "sources/tencent/TencentDriver.h"
#include "support/SimRun.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QRegularExpressionMatch matchSearch(const QString& request) {
    static const QRegularExpression pattern(
        u"^/ws/place/v1/search\\?keyword=(.*)&boundary=region\\((.*),0\\)&key=.*&page_size=20&page_index=(\\d+)&orderby=_distance$"_s);
    return pattern.match(request);
}

// "region → page indexes" of every place-search request, in request order.
QMap<QString, QList<int>> pagesByRegion(const QStringList& requests) {
    QMap<QString, QList<int>> pages;
    for (const QString& request : requests) {
        const QRegularExpressionMatch m = matchSearch(request);
        if (m.hasMatch())
            pages[m.captured(2)] << m.captured(3).toInt();
    }
    return pages;
}

// "keyword|region" of every first-page request, in request order.
QStringList firstPages(const QStringList& requests) {
    QStringList pages;
    for (const QString& request : requests) {
        const QRegularExpressionMatch m = matchSearch(request);
        if (m.hasMatch() && m.captured(3) == u"1"_s)
            pages << m.captured(1).trimmed() + u'|' + m.captured(2);
    }
    return pages;
}

} // namespace

TEST(TencentRun, EveryDistrictJobIsPagedByItsOwnCountAndTheRunEnds) {
    SimRun f;
    ASSERT_TRUE(f.runToEnd(SourceId::Tencent, u"许昌市"_s, u"超市"_s));
    f.core().source().stopDrivers();

    const auto pages = pagesByRegion(f.sim.requests());
    // 24 points city-wide (one shop listed twice): two pages. 13 in 魏都区 and 11 in 禹州市: one
    // page each. Districts without points are asked once and ended by the watchdog.
    EXPECT_EQ(pages.value(u"许昌市"_s), (QList<int>{1, 2}));
    EXPECT_EQ(pages.value(u"许昌市魏都区"_s), QList<int>{1});
    EXPECT_EQ(pages.value(u"许昌市禹州市"_s), QList<int>{1});
    for (const QString& empty :
         {u"许昌市建安区"_s, u"许昌市鄢陵县"_s, u"许昌市襄城县"_s, u"许昌市长葛市"_s})
        EXPECT_EQ(pages.value(empty), QList<int>{1}) << empty.toStdString();
    EXPECT_EQ(pages.size(), 7);
    for (const QString& request : f.sim.requests()) {
        if (request.startsWith(u"/ws/"_s)) {
            EXPECT_TRUE(request.contains(u"keyword=超市 &"_s)) << request.toStdString();
        }
    }

    // The district jobs find the same shops again: all are duplicates of the city-wide rows.
    QStringList rows = f.gridRows();
    EXPECT_EQ(rows.size(), 23);
    EXPECT_EQ(f.core().panel().recordCount, 23);
    rows.sort();
    EXPECT_EQ(
        rows.first(),
        u"许昌便民超市(第01店)||0374-2650001|许昌市魏都区七一路1号|许昌市|超市 |腾讯|34.0263,113.8236|"_s);
    EXPECT_EQ(
        rows.at(1),
        u"许昌便民超市(第02店)|13703740002|0374-2650002|许昌市禹州市药城路2号|许昌市|超市 |腾讯|34.1427,113.4905|"_s);
    QStringList archived = f.archivedRows();
    archived.sort();
    EXPECT_EQ(archived, rows);
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
}

TEST(TencentRun, AQueryOfMoreThanTwoHundredPointsStopsAtTenPages) {
    SimRun f;
    f.core().panel().countyLevel = false;
    ASSERT_TRUE(f.runToEnd(SourceId::Tencent, u"北京市"_s, u"酒店"_s));
    f.core().source().stopDrivers();
    // Pages are fetched by concurrent workers: a busy machine may deliver them out of order.
    QList<int> pages = pagesByRegion(f.sim.requests()).value(u"北京市"_s);
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Jobs without points end by the title watchdog, in the middle of a tick that then asks for the
// next job's first page: that page carries the next job's own city, district and keyword.
TEST(TencentRun, TheJobAfterAWatchdogEndAsksWithItsOwnCityAndKeyword) {
    SimRun f;
    f.core().panel().countyLevel = false;
    ASSERT_TRUE(f.runToEnd(SourceId::Tencent, u"许昌市"_s, u"无此店\n超市"_s));
    f.core().source().stopDrivers();
    const QStringList jobs = {u"无此店|许昌市"_s,   u"无此店|许昌市魏都区"_s,
                              u"无此店|许昌市建安区"_s, u"超市|许昌市"_s,
                              u"超市|许昌市魏都区"_s,   u"超市|许昌市建安区"_s};
    const QStringList asked = firstPages(f.sim.requests());
    EXPECT_EQ(lines(asked), lines(jobs));
}
