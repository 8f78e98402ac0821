/*
 * A local HTTP server stands in for the Tiandītu POI query: it claims a count of 999999999 and
 * returns 300 new points for any start. A Tiandītu run over 许昌市 超市 is pointed at it. The test
 * checks that the job stops at start 300 whatever the count says, and that it collects 600 rows.
 */
#include "records/RecordGridModel.h"
#include "support/CoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A POI query that claims a huge count and has 300 new points on every page it is asked for.
class BottomlessServer {
public:
    BottomlessServer() {
        m_server.Get("/data/qpoi", [this](const httplib::Request& request,
                                          httplib::Response& response) {
            const QJsonObject query =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.get_param_value("postStr")))
                    .object();
            // The start comes from the JSON text in postStr; if it is missing or unreadable,
            // toInt() gives 0.
            const int start = query.value(u"start"_s).toInt();
            {
                std::lock_guard lock(m_mutex);
                // The starts are recorded under the mutex because handlers run on the server's
                // thread while starts() is read from the test thread.
                m_starts << start;
            }
            QJsonArray pois;
            // Points are numbered from start, so pages at 0 and 300 give 600 distinct names and
            // phones, and none is dropped as a duplicate.
            for (int n = start; n < start + 300; ++n)
                pois.append(QJsonObject{{u"name"_s, u"店%1"_s.arg(n)},
                                        {u"phone"_s, u"1380%1"_s.arg(n, 7, 10, QChar(u'0'))},
                                        {u"address"_s, u"路%1号"_s.arg(n)},
                                        {u"lonlat"_s, u"113.8 34.0"_s}});
            const QJsonObject body{{u"count"_s, 999999999}, {u"pois"_s, pois}};
            response.set_content(QJsonDocument(body).toJson().toStdString(), "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // No handler ever blocks, so stopping and joining is enough.
    ~BottomlessServer() {
        m_server.stop();
        m_thread.join();
    }
    QString baseUrl() const { return u"http://127.0.0.1:"_s + QString::number(m_port); }
    QList<int> starts() {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    QList<int> m_starts;
};

} // namespace

// Whatever count the service names, a job asks for no page past the service's last start.
TEST(TiandituPaging, AJobEndsAtTheServicesLastPage) {
    BottomlessServer server;
    CoreFixture f;
    ServiceHosts hosts = ServiceHosts::defaults();
    hosts.setBase(u"tianditu"_s, server.baseUrl());
    f.core().setHosts(hosts);
    f.core().setClock(RunClock(0.05));
    f.start(SourceId::Tianditu, u"许昌市"_s, u"超市"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.core().panel().running(); }, 60000))
        << server.starts().size() << " pages asked for";
    f.core().source().stopDrivers();
    // Two pages, starts 0 and 300, even though the claimed count would allow far more.
    EXPECT_EQ(server.starts(), (QList<int>{0, 300}));
    EXPECT_EQ(f.core().records().rowCounter(), 600);
}
