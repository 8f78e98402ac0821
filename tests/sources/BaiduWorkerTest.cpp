// Baidu's paging workers against a loopback search service of the test's own.
#include "core/RecordIntake.h"
#include "records/RecordGridModel.h"
#include "sources/baidu/BaiduDriver.h"
#include "sources/baidu/BaiduSearchPages.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <QRegularExpression>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Answers page pn with `pointsPerPage` points named after the page while pn < pages, and with a
// {"result": answer past the end. The points' names may repeat the first page's.
class SearchService {
public:
    SearchService(int pages, bool samePageEveryTime) {
        m_server.Get("/baidu/",
                     [=, this](const httplib::Request& request, httplib::Response& response) {
                         {
                             std::unique_lock lock(m_mutex);
                             m_requests << QString::fromStdString(request.target);
                             m_changed.notify_all();
                             m_changed.wait(lock, [this] { return !m_holding; });
                         }
                         const int page = request.has_param("pn") && !samePageEveryTime
                                              ? std::stoi(request.get_param_value("pn"))
                                              : 0;
                         std::string body;
                         if (page >= pages) {
                             body = R"({"result":{"total":0}})";
                         } else {
                             body = R"({"content":[)";
                             for (int n = 0; n < 2; ++n)
                                 body += (n ? "," : "") + std::string(R"({"name":"\u5e97)") +
                                         std::to_string(page) + "-" + std::to_string(n) +
                                         R"(","tel":"1380000000)" + std::to_string(n) +
                                         R"(","addr":"\u8def","x":1295681234,"y":483321234})";
                             body += R"(],"result":{"total":9}})";
                         }
                         response.set_content(body, "application/json");
                     });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~SearchService() {
        release();
        m_server.stop();
        m_thread.join();
    }
    QString search(const QString& query) const {
        return u"http://127.0.0.1:"_s + QString::number(m_port) + u"/baidu"_s +
               BaiduSearchPages::requestMarker() + query;
    }
    QString base() const { return u"http://127.0.0.1:"_s + QString::number(m_port) + u"/baidu"_s; }
    QStringList requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // From now on each request waits for release() before it is answered.
    void holdAnswers() {
        const std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    // Waits until a request has arrived (and, when held, waits for its answer); false on timeout.
    bool waitForRequest() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [this] { return !m_requests.isEmpty(); });
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    QStringList m_requests;
};

struct BaiduRun : CoreFixture {
    explicit BaiduRun(const SearchService& service) {
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"baidu"_s, service.base());
        core().setHosts(hosts);
        core().panel().setState(RunState::Running);
        core().intake().setSourceLabel(u"百度"_s);
        selectSource(SourceId::Baidu);
        primarySlot().job = {u"北京市"_s, u"东城区"_s, u"咖啡"_s};
        primarySlot().step = 16;
    }
    // Captures the address and lets the driver start its worker; waits for the worker.
    void capture(const QString& address) {
        driver.onResourceLoaded(SlotRole::Primary, address);
        driver.tick();
        driver.waitForWorkers();
    }
    QStringList titles() {
        core().intake().flush(); // the grid shows what intake has stored
        QStringList list;
        for (int row = 1; row <= core().records().rowCounter(); ++row)
            list << core().records().cell(row, 2);
        return list;
    }
    BaiduDriver& driver = static_cast<BaiduDriver&>(*core().source().driverOf(SourceId::Baidu));
};

QString pagingPart(const QString& target) {
    static const QRegularExpression part(u"&pn=\\d+&nn=\\d+&"_s);
    return part.match(target).captured(0);
}

} // namespace

TEST(BaiduWorker, PagesUntilTheAnswersRepeatWithAFreshStampLast) {
    SearchService service(3, false);
    BaiduRun f(service);
    f.capture(service.search(u"direct&qt=con&wd=a&pn=1&nn=10&t=1700000000123&ie=utf-8"_s));

    const QStringList requests = service.requests();
    // Pages 0-2 have points; pages 3-6 answer {"result": (no points, an empty result each):
    // the fourth empty answer is the third repeat and ends the worker.
    ASSERT_EQ(requests.size(), 7);
    for (int page = 0; page < requests.size(); ++page) {
        EXPECT_EQ(pagingPart(requests[page]), u"&pn=%1&nn=%2&"_s.arg(page).arg(page * 10))
            << requests[page].toStdString();
        EXPECT_TRUE(
            QRegularExpression(u"&ie=utf-8&t=\\d{7,}000$"_s).match(requests[page]).hasMatch())
            << requests[page].toStdString();
    }
    EXPECT_EQ(f.titles(), (QStringList{u"店0-0"_s, u"店0-1"_s, u"店1-0"_s, u"店1-1"_s, u"店2-0"_s,
                                       u"店2-1"_s}));
    EXPECT_EQ(f.core().records().cell(1, 6), u"北京市"_s);
    EXPECT_EQ(f.core().records().cell(1, 7), u"咖啡 "_s);
    EXPECT_EQ(f.core().records().cell(1, 9), u"116.391759,39.965401"_s);
}

TEST(BaiduWorker, AnAddressWithoutPageNumberEndsAfterTheFourthEqualAnswer) {
    SearchService service(1, true);
    BaiduRun f(service);
    // "pn=1" and "nn=" make it a paging search, yet neither number can be rewritten.
    f.capture(service.search(u"direct&qt=con&wd=a&pn=1x&snn=3&t=5"_s));
    const QStringList requests = service.requests();
    ASSERT_EQ(requests.size(), 4);
    for (const QString& request : requests)
        EXPECT_TRUE(QRegularExpression(u"&pn=1x&snn=3&t=\\d+000$"_s).match(request).hasMatch())
            << request.toStdString();
    EXPECT_EQ(f.titles(), (QStringList{u"店0-0"_s, u"店0-1"_s}));
}

TEST(BaiduWorker, AFirstPageSearchIsFetchedOnce) {
    SearchService service(3, false);
    BaiduRun f(service);
    f.primarySlot().step = 15;
    f.capture(service.search(u"direct&qt=s&da_src=searchBox.button&nn=0&t=5"_s));
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(f.primarySlot().step, 15) << "a first-page search does not start paging";
    EXPECT_EQ(f.titles().size(), 2);
}

TEST(BaiduWorker, AStoppedRunHandsNothingMoreOver) {
    SearchService service(3, false);
    BaiduRun f(service);
    f.core().panel().setState(RunState::Idle);
    f.capture(service.search(u"direct&qt=con&wd=a&pn=1&nn=10&t=5"_s));
    EXPECT_TRUE(service.requests().isEmpty()) << "a stopped run sends no request";
    EXPECT_TRUE(f.titles().isEmpty());
}

// A worker that outlives its job labels its points with the job whose search it fetches: the
// service holds its answer until the slot has moved on to the next job.
TEST(BaiduWorker, PointsKeepTheJobOfTheirSearch) {
    SearchService service(1, false);
    BaiduRun f(service);
    service.holdAnswers();
    f.driver.onResourceLoaded(SlotRole::Primary,
                              service.search(u"direct&qt=con&wd=a&pn=1&nn=10&t=5"_s));
    f.driver.tick();
    ASSERT_TRUE(service.waitForRequest());
    f.primarySlot().job = {u"上海市"_s, QString(), u"酒店"_s};
    service.release();
    f.driver.waitForWorkers();
    ASSERT_EQ(f.titles().size(), 2);
    EXPECT_EQ(f.core().records().cell(2, 6), u"北京市"_s);
}

// A job whose page is on its way (a worker waiting for a slow answer) does not end by its
// watchdog however many ticks pass: the page's points arrive under their own job, and only then
// does the watchdog count again and end the job.
TEST(BaiduWorker, AJobDoesNotEndWhileItsPageIsOnTheWay) {
    SearchService service(1, false);
    BaiduRun f(service);
    f.core().queueJobs(jobsOf({u"上海市@@@@@@酒店"_s}));
    service.holdAnswers();
    f.driver.onResourceLoaded(SlotRole::Primary,
                              service.search(u"direct&qt=con&wd=a&pn=1&nn=10&t=5"_s));
    f.driver.tick();
    ASSERT_TRUE(service.waitForRequest());
    for (int tick = 0; tick < 3 * BaiduDriver::DeadLimit; ++tick)
        f.driver.tick();
    EXPECT_EQ(f.primarySlot().job.city, u"北京市"_s) << "the job ended with its page on the way";

    service.release();
    f.driver.waitForWorkers();
    EXPECT_EQ(f.titles(), (QStringList{u"店0-0"_s, u"店0-1"_s}));
    EXPECT_EQ(f.core().records().cell(1, 6), u"北京市"_s);
    for (int tick = 0; tick <= BaiduDriver::DeadLimit + 1 && f.primarySlot().job.city != u"上海市"_s;
         ++tick)
        f.driver.tick();
    EXPECT_EQ(f.primarySlot().job.city, u"上海市"_s) << "the watchdog ends the job once it is idle";
}

namespace {

// Answers every search with one point named after its "wd" and `nameTail` (raw JSON string
// content), and a {"result": answer for every page after the first.
class NamingService {
public:
    explicit NamingService(std::string nameTail = {}) {
        m_server.Get("/baidu/", [this, nameTail](const httplib::Request& request,
                                                 httplib::Response& response) {
            {
                const QMutexLocker lock(&m_mutex);
                m_requests << QString::fromStdString(request.get_param_value("wd"));
            }
            const bool laterPage =
                request.has_param("pn") && request.get_param_value("pn") != "0";
            const std::string wd = request.get_param_value("wd");
            response.set_content(laterPage ? std::string(R"({"result":{"total":0}})")
                                           : R"({"content":[{"name":")" + wd + nameTail +
                                                 R"(","addr":")" + nameTail +
                                                 R"(","tel":"13800000001"}]})",
                                 "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~NamingService() {
        m_server.stop();
        m_thread.join();
    }
    QString base() const { return u"http://127.0.0.1:"_s + QString::number(m_port) + u"/baidu"_s; }
    QString paged(const QString& wd) const {
        return base() + BaiduSearchPages::requestMarker() + u"direct&qt=con&wd="_s + wd +
               u"&pn=1&nn=10&t=5"_s;
    }
    QString firstPage(const QString& wd) const {
        return base() + BaiduSearchPages::requestMarker() + u"direct&qt=s&wd="_s + wd +
               u"&da_src=searchBox.button&nn=0&t=5"_s;
    }
    QStringList searched() const {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable QMutex m_mutex;
    QStringList m_requests;
};

// Title and city of every row.
QStringList rowsOf(BaiduRun& f) {
    f.titles();
    QStringList rows;
    for (int row = 1; row <= f.core().records().rowCounter(); ++row)
        rows << f.core().records().cell(row, 2) + u"|"_s + f.core().records().cell(row, 6) +
                    u"|"_s + f.core().records().cell(row, 5);
    return rows;
}

} // namespace

// A job works only the searches captured while it runs, and labels their points as its own; a
// capture the last job could not work is forgotten when the next job starts.
TEST(BaiduWorker, CapturesBelongToTheJobThatCapturedThem) {
    const Job next{u"上海市"_s, QString(), u"酒店"_s};
    const struct {
        const char* name;
        // What happens in the last job, before the next one starts.
        std::function<void(BaiduRun&, const NamingService&)> before;
        bool nextFirstPage;
        QStringList searched;
        QStringList rows;
    } cases[] = {
        {"a capture held across a job change",
         [](BaiduRun& f, const NamingService& s) {
             f.driver.onResourceLoaded(SlotRole::Primary, s.paged(u"a"_s));
         },
         false, QStringList(5, u"b"_s), {u"b|上海市|"_s}},
        {"a one-page next job after a held capture",
         [](BaiduRun& f, const NamingService& s) {
             f.driver.onResourceLoaded(SlotRole::Primary, s.paged(u"a"_s));
         },
         true, {u"b"_s}, {u"b|上海市|"_s}},
        {"a capture during paging is not kept",
         [](BaiduRun& f, const NamingService& s) {
             f.primarySlot().step = BaiduDriver::Paging;
             f.driver.onResourceLoaded(SlotRole::Primary, s.paged(u"a"_s));
             EXPECT_TRUE(f.driver.capturedUrls().isEmpty());
             f.primarySlot().step = BaiduDriver::NextPageClicked;
         },
         false, QStringList(5, u"b"_s), {u"b|上海市|"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NamingService service;
        SearchService unused(0, false);
        BaiduRun f(unused);
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"baidu"_s, service.base());
        f.core().setHosts(hosts);
        c.before(f, service);
        // The next job starts, as job completion installs it.
        f.primarySlot().job = next;
        f.primarySlot().step = BaiduDriver::NextPageClicked;
        f.driver.beginJob();
        f.capture(c.nextFirstPage ? service.firstPage(u"b"_s) : service.paged(u"b"_s));
        EXPECT_EQ(service.searched(), c.searched);
        EXPECT_EQ(rowsOf(f), c.rows);
    }
}

// Escapes in the service's texts reach the records as the service meant them, and cost no page.
TEST(BaiduWorker, EscapedTextsArriveExact) {
    const struct {
        const char* name;
        std::string escaped;
        QString text;
    } cases[] = {
        {"slash", R"(1\/2号)", u"1/2号"_s},
        {"quote", R"(\"店\")", u"\"店\""_s},
        {"quote as u0022", R"(\u0022)", u"\""_s},
        {"backslash as u005c", R"(\u005c)", u"\\"_s},
        {"control characters", R"(x\t\u0001y)", u"x\t\u0001y"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NamingService service(c.escaped);
        SearchService unused(0, false);
        BaiduRun f(unused);
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"baidu"_s, service.base());
        f.core().setHosts(hosts);
        f.capture(service.firstPage(u"a"_s));
        EXPECT_EQ(rowsOf(f), QStringList{u"a"_s + c.text + u"|北京市|"_s + c.text});
    }
}
