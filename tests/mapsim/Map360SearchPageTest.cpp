// The simulated 360 map search page (/old), driven by the 360 driver's scripts.
#include "PagingCase.h"
#include "ScriptedPage.h"
#include "sources/JobSlot.h"
#include "sources/map360/Map360Driver.h"
#include "support/MapSim.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Calls = QList<QStringList>;

constexpr int kMaxPages = 10;

// Whether the list shows a next-page link: when it does not, the driver's click finds none and
// the page stays (the driver learns of the job's end from its watchdog, not from a script).
const QString kHasNextPage =
    uR"($("div[class='list_page'] a").filter(function(){return this.innerText=="下一页";}).length > 0)"_s;

// "广州市 越秀区 餐饮 " or "广州市  餐饮 " (no district) as the job typed in that way.
Job jobOf(const QString& jobText) {
    const QStringList parts = jobText.split(u' ');
    return {parts.value(0), parts.value(1), parts.value(2)};
}

class Map360SearchPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString();
        ASSERT_TRUE(m_page.load(QUrl(m_sim.baseUrl() + u"/old"_s)));
    }

    // Searches for the job text and pages through the list: the rows of every page.
    QList<Calls> collect(const QString& jobText) {
        const Job job = jobOf(jobText);
        EXPECT_EQ(job.searchText(), jobText);
        m_page.evaluate(Map360Driver::searchScript(job) + u"true"_s);
        QList<Calls> pages;
        for (int i = 0; i < kMaxPages; ++i) {
            m_page.clearCalls();
            m_page.evaluate(Map360Driver::harvestScript() + u"true"_s);
            pages.append(m_page.calls(u"setDataRow"_s));
            const bool more = m_page.evaluate(kHasNextPage).toBool();
            m_page.evaluate(Map360Driver::nextPageScript() + u"true"_s);
            if (!more)
                break;
        }
        return pages;
    }

    MapSim m_sim;
    ScriptedPage m_page;
};

TEST_F(Map360SearchPageTest, RowsCarryTitleAddressAndTelephoneAsShown) {
    const QList<Calls> pages = collect(u"广州市 越秀区 餐饮 "_s);
    ASSERT_EQ(pages.size(), 1);
    const auto row = [](const QString& name, const QString& tel, const QString& street) {
        return QStringList{name + u" - 详情>>"_s,
                           tel,
                           u"地址：广州市越秀区"_s + street,
                           QString(),
                           QString(),
                           QString()};
    };
    EXPECT_EQ(pages[0],
              (Calls{row(u"莲香楼"_s, u"020-81888888"_s, u"北京路118号"_s),
                     row(u"银记肠粉(文明路店)"_s, u"13560001111; 020-83331111"_s, u"文明路108号"_s),
                     row(u"惠食佳(越秀店)"_s, QString(), u"东风东路733号"_s),
                     row(u"南信甜品"_s, u"020-83335555,020-83336666"_s, u"中山四路99号"_s),
                     row(u"仁信双皮奶"_s, u"电话:13600002222"_s, u"北京路326号"_s)}));
    // A point without telephone has no telephone paragraph at all.
    EXPECT_EQ(m_page.evaluate(uR"($("p.poi_address").length)"_s).toInt(), 4);
}

class Map360Paging : public Map360SearchPageTest,
                     public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Map360Paging, NextPageLinkLeadsToTheLastPage) {
    const PagingCase& c = GetParam();
    QList<QStringList> titles;
    for (const Calls& page : collect(QString::fromUtf8(c.jobText))) {
        titles.append(QStringList());
        for (const QStringList& row : page)
            titles.last().append(row.value(0));
    }
    expectPages(titles, c);
}

QString shopTitle(int n) {
    return u"许昌便民超市(第%1店) - 详情>>"_s.arg(n, 2, 10, QChar(u'0'));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Map360Paging,
    ::testing::Values(PagingCase{"TwoPages",
                                 "广州市  餐饮 ",
                                 {10, 2},
                                 {u"南信甜品 - 详情>>"_s, u"仁信双皮奶 - 详情>>"_s}},
                      PagingCase{"ThreePagesWithRepeatedShop",
                                 "许昌市  超市 ",
                                 {10, 10, 4},
                                 {shopTitle(3), shopTitle(21), shopTitle(22), shopTitle(23)}},
                      PagingCase{"UnknownCity", "天津市  餐饮 ", {0}, {}},
                      PagingCase{"KnownCityOtherKeyword", "北京市  超市 ", {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
