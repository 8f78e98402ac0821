// The simulated Baidu map home page (/baidu/): the program's library handshake, its search
// script, the page's own JSON requests and its pager link.
#include "LibraryHandshake.h"
#include "PagingCase.h"
#include "ScriptedPage.h"
#include "sources/JobSlot.h"
#include "sources/baidu/BaiduDriver.h"
#include "support/MapSim.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An upper bound on the pages collected, so a pager that never ends still stops the loop.
constexpr int kMaxPages = 10;

// Joins the text of every name link in the result list with "|". The split below skips empty
// parts, so an empty list gives no names rather than one empty string.
const QString kNames =
    uR"(Array.prototype.map.call(document.querySelectorAll("#poilist li .n-blue"),
    function (e) { return e.textContent; }).join("|"))"_s;
const QString kNextLink = uR"(document.querySelector("a[tid='toNextPage']"))"_s;

class BaiduSearchPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString();
        // The page is loaded and the library handshake must report both asking for the library and
        // being ready. The request log is cleared afterwards, so the tests count only the requests
        // caused by the search.
        ASSERT_TRUE(m_page.load(QUrl(m_sim.baseUrl() + u"/baidu/"_s)));
        const LibraryHandshake handshake =
            takeOverDollar(m_page, m_sim.baseUrl() + u"/old/js/jquery.js"_s,
                           BaiduDriver::takeOverLibraryScript());
        ASSERT_TRUE(handshake.askedForLibrary);
        ASSERT_TRUE(handshake.ready);
        m_sim.clearRequests();
    }

    // Waits until the page shows the answer to the request it has just sent.
    bool shown(int pageNumber) {
        // The loop in collect stops as soon as this wait does not succeed.
        return m_page.waitFor(
            u"document.getElementById('poilist').getAttribute('data-page') === '%1'"_s.arg(
                pageNumber));
    }

    // Searches for the job text and follows the pager link: the names shown on every page.
    QList<QStringList> collect(const QString& jobText) {
        // The text is split on single spaces. "许昌市  超市 " gives 许昌市, an empty district and 超市. The
        // check below demands that searchText rebuilds exactly the same text, trailing space
        // included.
        const QStringList parts = jobText.split(u' ');
        const Job job{parts.value(0), parts.value(1), parts.value(2)};
        EXPECT_EQ(job.searchText(), jobText);
        // The appended "true" makes the evaluated script end in a plain value.
        m_page.evaluate(BaiduDriver::searchScript(job) + u"true"_s);
        QList<QStringList> pages;
        // pn counts from 0, matching the data-page attribute. The loop ends when a page is not
        // shown, when there is no next link, or after kMaxPages pages.
        for (int pn = 0; pn < kMaxPages && shown(pn); ++pn) {
            pages.append(m_page.evaluate(kNames).toString().split(u'|', Qt::SkipEmptyParts));
            if (!m_page.evaluate(kNextLink + u" !== null"_s).toBool())
                break;
            m_page.evaluate(kNextLink + u".click(); true"_s);
        }
        return pages;
    }

    MapSim m_sim;
    ScriptedPage m_page;
};

// Three pages must cost exactly three requests: the qt=s search, then the qt=con re-fetches with
// pn 1 and 2 (nn 10 and 20), each ending in its t value.
TEST_F(BaiduSearchPageTest, RequestsCarryWhatTheProgramCapturesThemBy) {
    const QList<QStringList> pages = collect(u"许昌市  超市 "_s);
    ASSERT_EQ(pages.size(), 3);
    const QStringList requests = m_sim.requests();
    ASSERT_EQ(requests.size(), 3);
    const QString prefix = u"/baidu/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par="_s;
    for (const QString& request : requests)
        EXPECT_TRUE(request.startsWith(prefix)) << request.toStdString();
    for (const char* part : {"qt=s&", "searchBox", "nn=0", "&wd=许昌市  超市 &"})
        EXPECT_TRUE(requests[0].contains(QString::fromUtf8(part))) << part;
    // The search answer tells the city; the page requests go to it.
    EXPECT_TRUE(requests[1].contains(u"&c=411000&"_s)) << requests[1].toStdString();
    static const QRegularExpression timeLast(u"&t=\\d+$"_s);
    for (int n : {1, 2}) {
        const QString& request = requests[n];
        EXPECT_TRUE(request.contains(u"qt=con&"_s));
        EXPECT_TRUE(request.contains(u"&pn=%1&nn=%2&"_s.arg(n).arg(n * 10)))
            << request.toStdString();
        EXPECT_TRUE(timeLast.match(request).hasMatch()) << request.toStdString();
    }
}

class BaiduPaging : public BaiduSearchPageTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(BaiduPaging, PagerLinkLeadsToTheLastPage) {
    const PagingCase& c = GetParam();
    expectPages(collect(QString::fromUtf8(c.jobText)), c);
}

// Pads the number to two digits, so shop(3) gives 许昌便民超市(第03店).
QString shop(int n) {
    return u"许昌便民超市(第%1店)"_s.arg(n, 2, 10, QChar(u'0'));
}

// Each row gives the job text, the expected size of each page and the expected names; NothingFound
// expects one page with no names.
INSTANTIATE_TEST_SUITE_P(Jobs, BaiduPaging,
                         ::testing::Values(PagingCase{"ThreePages",
                                                      "许昌市  超市 ",
                                                      {10, 10, 4},
                                                      {shop(3), shop(21), shop(22), shop(23)}},
                                           PagingCase{"OnePage",
                                                      "广州市 越秀区 餐饮 ",
                                                      {5},
                                                      {u"莲香楼"_s, u"银记肠粉(文明路店)"_s,
                                                       u"惠食佳(越秀店)"_s, u"南信甜品"_s,
                                                       u"仁信双皮奶"_s}},
                                           PagingCase{"NothingFound", "天津市  餐饮 ", {0}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
