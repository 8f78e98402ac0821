// The simulated Sogou map home page (/sogou/ with its own jQuery, /sogou-plain/ without),
// driven by the Sogou driver's scripts.
#include "LibraryHandshake.h"
#include "ScriptedPage.h"
#include "sources/JobSlot.h"
#include "sources/sogou/SogouDriver.h"
#include "support/MapSim.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Calls = QList<QStringList>;

constexpr int kMaxTicks = 20;

class SogouSearchPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }

    void open(const QString& path, bool pageHasJQuery) {
        ASSERT_TRUE(m_page.load(QUrl(m_sim.baseUrl() + path)));
        const LibraryHandshake handshake =
            takeOverDollar(m_page, m_sim.baseUrl() + u"/old/js/jquery.js"_s,
                           SogouDriver::libraryCheckScript());
        EXPECT_EQ(handshake.askedForLibrary, !pageHasJQuery);
        ASSERT_TRUE(handshake.ready);
    }

    // Types the text into the search box and clicks search, as a person would.
    void search(const QString& text) {
        m_page.evaluate(uR"($j("#query").val("%1"); $j("#map_submit").click(); true)"_s.arg(text));
    }

    QString cityShown() { return m_page.evaluate(uR"($j("#cityBox").text())"_s).toString(); }
    int count(const QString& selector) {
        return m_page.evaluate(u"$j(\"%1\").length"_s.arg(selector)).toInt();
    }

    // The driver's ticks for a job once the map shows its city: search, then harvest (a
    // tick that only opens the list reports no step) and next page until the scripts stop.
    // The rows of every harvested page, and the step the last next-page script reported
    // ("" when none).
    std::pair<QList<Calls>, QString> runJob(const Job& job) {
        m_page.clearCalls();
        m_page.evaluate(SogouDriver::cityMatchingSearchScript(job) + u";true"_s);
        EXPECT_EQ(m_page.calls(u"updateStep"_s), Calls{{u"3"_s}});
        QList<Calls> pages;
        for (int tick = 0; tick < kMaxTicks; ++tick) {
            m_page.clearCalls();
            m_page.evaluate(SogouDriver::harvestScript() + u";true"_s);
            if (m_page.calls(u"updateStep"_s).isEmpty())
                continue;
            pages.append(m_page.calls(u"setDataRow"_s));
            m_page.clearCalls();
            m_page.evaluate(SogouDriver::nextPageScript() + u";true"_s);
            const Calls steps = m_page.calls(u"updateStep"_s);
            if (steps != Calls{{u"3"_s}})
                return {pages, steps.isEmpty() ? QString() : steps.last().value(0)};
        }
        return {pages, u"no end"_s};
    }

    MapSim m_sim;
    ScriptedPage m_page;
};

TEST_F(SogouSearchPageTest, SearchForACitySwitchesTheMap) {
    open(u"/sogou/"_s, true);
    EXPECT_EQ(cityShown(), u"全国"_s);
    const struct {
        QString text;
        QString city;
    } steps[] = {
        {u" 广州市 "_s, u"广州市"_s},
        {u"天津市"_s, u"广州市"_s}, // not known to the simulator
        {u"上海市"_s, u"上海市"_s},
    };
    for (const auto& s : steps) {
        search(s.text);
        EXPECT_EQ(cityShown(), s.city) << s.text.toStdString();
        EXPECT_EQ(count(u"#searchResult div.morebtn"_s), 0);
        EXPECT_EQ(count(u"#searchResult div.rstOne"_s), 0);
    }
}

TEST_F(SogouSearchPageTest, MoreButtonComesFirstThenTheRows) {
    open(u"/sogou/"_s, true);
    search(u"广州市"_s);
    search(u"广州市 越秀区 餐饮 "_s); // the current city as first word is ignored
    EXPECT_EQ(count(u"#searchResult div.morebtn"_s), 1);
    EXPECT_EQ(count(u"#searchResult div.rstOne"_s), 0);

    m_page.clearCalls();
    m_page.evaluate(SogouDriver::harvestScript() + u";true"_s);
    EXPECT_TRUE(m_page.calls(u"setDataRow"_s).isEmpty());
    EXPECT_EQ(count(u"#searchResult div.morebtn"_s), 0);

    m_page.evaluate(SogouDriver::harvestScript() + u";true"_s);
    const Calls rows = m_page.calls(u"setDataRow"_s);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList{u"莲香楼"_s, u"020-81888888"_s, u"广州市越秀区北京路118号"_s,
                                    QString(), QString(), QString()}));
    EXPECT_EQ(rows[2].mid(0, 3),
              (QStringList{u"惠食佳(越秀店)"_s, QString(), u"广州市越秀区东风东路733号"_s}));
    EXPECT_EQ(m_page.calls(u"updateStep"_s), Calls{{u"4"_s}});
}

struct FlowCase {
    const char* name;
    const char* path;
    bool pageHasJQuery;
    const char* city;
    const char* district;
    const char* keyword;
    QList<qsizetype> pageSizes;
    QString endStep; // "9": the last page has a previous-page link; "": a single page
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

class SogouFlow : public SogouSearchPageTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(SogouFlow, DriverScriptsPageThroughTheJob) {
    const FlowCase& c = GetParam();
    open(QString::fromUtf8(c.path), c.pageHasJQuery);
    const Job job{QString::fromUtf8(c.city), QString::fromUtf8(c.district),
                  QString::fromUtf8(c.keyword)};
    // The driver's first step switches the map to the job's city.
    m_page.clearCalls();
    m_page.evaluate(SogouDriver::citySearchScript(job) + u";true"_s);
    EXPECT_EQ(m_page.calls(u"updateStep"_s), Calls{{u"21"_s}});
    ASSERT_EQ(cityShown(), job.city);
    const auto [pages, endStep] = runJob(job);
    QList<qsizetype> sizes;
    for (const Calls& page : pages)
        sizes.append(page.size());
    EXPECT_EQ(sizes, c.pageSizes);
    EXPECT_EQ(endStep, c.endStep);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SogouFlow,
    ::testing::Values(
        FlowCase{"TwoPages", "/sogou/", true, "广州市", "", "餐饮", {10, 2}, u"9"_s},
        FlowCase{"ThreePages", "/sogou/", true, "许昌市", "", "超市", {10, 10, 4}, u"9"_s},
        FlowCase{"OnePage", "/sogou/", true, "广州市", "越秀区", "餐饮", {5}, QString()},
        FlowCase{"PageWithoutJQuery",
                 "/sogou-plain/",
                 false,
                 "许昌市",
                 "魏都区",
                 "超市",
                 {10, 3},
                 u"9"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
