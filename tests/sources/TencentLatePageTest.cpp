/*
 * A local HTTP server stands in for the Tencent place search, and a core run is pointed at it for
 * two cities, 甲市 and 乙市. The server answers every page at once except 甲市's second page, which its
 * handler thread holds until the test calls release(). The test waits for that page to be asked
 * and for five run-timer ticks, then checks that 乙市 has not been asked yet. After release it waits
 * for the run to end and checks that each of the 28 rows names the city of the job that asked for
 * it.
 */
#include "records/RecordGridModel.h"
#include "sources/tencent/TencentDriver.h"
#include "support/CoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A place search whose second page for 甲市 is held back until the test lets it go: 25 points
// there, 3 in 乙市.
class LatePageServer {
public:
    LatePageServer() {
        m_server.Get("/ws/place/v1/search", [this](const httplib::Request& request,
                                                   httplib::Response& response) {
            const std::string region = request.get_param_value("boundary");
            // The region and page come from the query parameters the driver sends, so this depends
            // on boundary and page_index being present.
            const int page = std::stoi(request.get_param_value("page_index"));
            const bool first = region.find("甲市") != std::string::npos;
            const int total = first ? 25 : 3;
            if (!first)
                m_secondCityAsked = true;
            // The flag is set under the mutex before the wait, so latePageAsked() turns true only
            // once the handler is actually holding the page.
            if (first && page == 2) {
                std::unique_lock lock(m_mutex);
                m_latePageAsked = true;
                // The predicate makes the wait return right away if release() came first, and it
                // guards against spurious wakeups.
                m_released.wait(lock, [this] { return m_release; });
            }
            QJsonArray data;
            // For 甲市's 25 points, page 1 gives n = 0..19 and page 2 gives 20..24; 乙市's page 1
            // gives 0..2.
            for (int n = (page - 1) * 20; n < std::min(total, page * 20); ++n)
                data.append(QJsonObject{
                    {u"title"_s, QString((first ? u"甲店"_s : u"乙店"_s) + QString::number(n))},
                    {u"tel"_s, u"1380000%1"_s.arg(n, 4, 10, QChar(u'0'))},
                    {u"address"_s, QString(u"路"_s + QString::number(n))}});
            const QJsonObject body{{u"status"_s, 0},
                                   {u"message"_s, u"query ok"_s},
                                   {u"count"_s, total},
                                   {u"data"_s, data}};
            response.set_content(QJsonDocument(body).toJson().toStdString(), "application/json");
        });
        // Binding first gives the port before listening starts on its own thread, so baseUrl() is
        // valid as soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LatePageServer() {
        // Releasing first lets a handler still waiting on the late page return before the server
        // is stopped and its thread joined.
        release();
        m_server.stop();
        m_thread.join();
    }
    QString baseUrl() const { return u"http://127.0.0.1:"_s + QString::number(m_port); }

    bool latePageAsked() {
        std::lock_guard lock(m_mutex);
        return m_latePageAsked;
    }
    bool secondCityAsked() const { return m_secondCityAsked; }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    bool m_latePageAsked = false;
    // Atomic because the handler thread writes it while the test thread reads it without taking
    // the mutex.
    std::atomic<bool> m_secondCityAsked{false};
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace

// Points of a page that answers after its job's other pages are labelled with their own job, and
// the job ends only when they are in.
TEST(TencentLatePage, PointsKeepTheJobThatAskedForThem) {
    LatePageServer server;
    CoreFixture f;
    ServiceHosts hosts = ServiceHosts::defaults();
    hosts.setBase(u"tencent"_s, server.baseUrl());
    f.core().setHosts(hosts);
    f.core().setClock(RunClock(0.1));
    f.core().panel().countyLevel = false;
    f.start(SourceId::Tencent, u"甲市\n乙市"_s, u"餐饮"_s);
    // While the late page is out, ticks go by (fewer than the watchdog's limit of 10) and the
    // job waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.latePageAsked(); }, 30000));
    int ticks = 0;
    // Ticks are counted only from here, after the late page is out.
    QObject::connect(&f.core().runTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 30000));
    // Had 甲市's job ended while its page was still out, the next job would already have asked for
    // 乙市.
    EXPECT_FALSE(server.secondCityAsked()) << "the job ended before its late page was in";
    server.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.core().panel().running(); }, 60000));
    f.core().source().stopDrivers();

    RecordGridModel& grid = f.core().records();
    // 25 points from 甲市 plus 3 from 乙市.
    ASSERT_EQ(grid.rowCounter(), 28);
    for (int row = 1; row <= grid.rowCounter(); ++row) {
        const QString title = grid.cell(row, 2);
        EXPECT_EQ(grid.cell(row, 6), title.startsWith(u"甲"_s) ? u"甲市"_s : u"乙市"_s)
            << title.toStdString();
    }
}
