/*
 * Checks HttpClient and httpGetText against a real cpp-httplib server on the loopback address.
 * LoopbackServer registers its routes, binds a free port, serves on its own thread and waits until
 * it runs. Each handler counts its path under a mutex, and /echo also keeps the last request. The
 * tests read those counts to learn how many attempts httpGetText made, and compare bodies, empty
 * results, the Chinese error texts, request headers, the Referer kept after a success, certificate
 * checks, redirect policy per profile, the read timeout and the abort flag. Every test builds its
 * own server, so counts start at zero.
 */
#include "net/HttpTextFetch.h"
#include "net/HttpClient.h"
#include "support/ClosedPort.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A real HTTP server on a loopback port that counts the requests per path and keeps the headers
// of the last request to /echo.
class LoopbackServer {
public:
    // The server is passed in so a TLS server can replace the plain one; the scheme only shapes
    // the addresses url() builds.
    explicit LoopbackServer(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
        QString scheme = u"http"_s)
        : m_server(std::move(server)), m_scheme(std::move(scheme)) {
        m_server->Get("/text",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          count(request);
                          response.set_content("hello 你好", "text/plain; charset=utf-8");
                      });
        m_server->Get("/gbk", [this](const httplib::Request& request, httplib::Response& response) {
            count(request);
            // Four raw bytes under a GBK label, used to show which decoding the client applies.
            response.set_content("\xd6\xd0\xce\xc4", "text/plain; charset=GBK");
        });
        // The captured digits become the response status, so /status/500 answers 500 with a short
        // body.
        m_server->Get(R"(/status/(\d+))",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          count(request);
                          response.status = std::stoi(request.matches[1].str());
                          response.set_content("error page", "text/plain");
                      });
        m_server->Get("/redirect",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          count(request);
                          // cpp-httplib answers a redirect with 302 by default, the status the
                          // non-following profile expects.
                          response.set_redirect("/text");
                      });
        m_server->Get("/stall",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          count(request);
                          // 1500 ms is well past the 200 ms read timeout set in the timeout test.
                          std::this_thread::sleep_for(1500ms);
                          response.set_content("late", "text/plain");
                      });
        m_server->Get("/echo",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          count(request);
                          // Handlers run on the server's worker threads while the test thread
                          // reads m_echoed and m_hits, so both sides take the same mutex.
                          std::lock_guard lock(m_mutex);
                          m_echoed = request;
                          response.set_content("ok", "text/plain");
                      });
        // A free loopback port is picked here and kept for url().
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // Waits for the listener so the first request cannot race the startup and fail to connect.
        while (!m_server->is_running())
            std::this_thread::sleep_for(5ms);
    }
    // stop must come first: listen_after_bind only returns after stop, so joining first would
    // hang.
    ~LoopbackServer() {
        m_server->stop();
        m_thread.join();
    }

    QString url(const QString& path) const {
        return u"%1://127.0.0.1:%2"_s.arg(m_scheme).arg(m_port) + path;
    }
    int hits(const std::string& path) {
        std::lock_guard lock(m_mutex);
        // operator[] inserts a zero for a path never requested, so such paths read 0.
        return m_hits[path];
    }
    httplib::Request echoed() {
        std::lock_guard lock(m_mutex);
        return m_echoed;
    }

private:
    void count(const httplib::Request& request) {
        std::lock_guard lock(m_mutex);
        ++m_hits[request.path];
    }

    std::unique_ptr<httplib::Server> m_server;
    QString m_scheme;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, int> m_hits;
    httplib::Request m_echoed;
};

} // namespace

TEST(HttpTextFetch, SuccessReturnsTheBodyAndRemembersTheReferer) {
    LoopbackServer server;
    HttpClient client;
    const QString url = server.url(u"/text"_s);
    EXPECT_EQ(httpGetText(client, url, 2), u"hello 你好"_s);
    EXPECT_EQ(server.hits("/text"), 1);
    // After a success the client remembers the fetched address as its Referer.
    EXPECT_EQ(client.referer(), url);
}

TEST(HttpTextFetch, FailuresAreTriedAgainThenGiveEmptyText) {
    LoopbackServer server;
    // Each row uses its own path, so counts on the shared server do not mix. A 404 is retried like
    // a 5xx, and zero attempts still make one request.
    const struct {
        const char* name;
        QString path;
        std::string counted;
        int attempts;
        int expectedHits;
    } rows[] = {
        {"server error", u"/status/500"_s, "/status/500", 2, 2},
        {"not found", u"/status/404"_s, "/status/404", 2, 2},
        {"single attempt", u"/status/503"_s, "/status/503", 1, 1},
        {"zero attempts still try once", u"/status/502"_s, "/status/502", 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HttpClient client;
        EXPECT_EQ(httpGetText(client, server.url(row.path), row.attempts), QString());
        EXPECT_EQ(server.hits(row.counted), row.expectedHits);
        // A failed fetch leaves the Referer empty.
        EXPECT_TRUE(client.referer().isEmpty());
    }
}

TEST(HttpTextFetch, ClosedPortGivesEmptyText) {
    HttpClient client;
    // closedLoopbackPort gives a loopback port with no listener.
    const QString url = u"http://127.0.0.1:%1/text"_s.arg(closedLoopbackPort());
    EXPECT_EQ(httpGetText(client, url, 2), QString());
    EXPECT_TRUE(client.referer().isEmpty());
}

// The reasons reach the user (the run's end status, the update messages): they are worded in
// Chinese, not in libcurl's English.
TEST(HttpClient, FailuresAreWordedInChinese) {
    LoopbackServer server;
    // client.get's error and httpGetText's failure text differ: a connection or address problem is
    // wrapped in the connection-failure text with the reason in parentheses, while an HTTP status
    // or body-size error passes through unchanged. Rows that do not test size use -1; the 4-byte
    // limit trips on /text's longer body.
    const struct {
        const char* name;
        QString url;
        qint64 maxBody;
        QString error;
        QString fetchFailure;
    } rows[] = {
        {"closed port", u"http://127.0.0.1:%1/text"_s.arg(closedLoopbackPort()), -1,
         u"无法连接服务器"_s, u"网络连接失败（无法连接服务器）"_s},
        {"not found", server.url(u"/status/404"_s), -1, u"服务器返回 HTTP 404"_s,
         u"服务器返回 HTTP 404"_s},
        {"too large", server.url(u"/text"_s), 4, u"服务器返回的内容超过 4 字节"_s,
         u"服务器返回的内容超过 4 字节"_s},
        {"not a web address", u"ftp://127.0.0.1/text"_s, -1, u"不支持这种网址"_s,
         u"网络连接失败（不支持这种网址）"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HttpClient client;
        // The limit is set before both calls, so get and httpGetText see the same client settings.
        client.setMaxBodyBytes(row.maxBody);
        const HttpResponse response = client.get(row.url);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, row.error);
        QString failure;
        // One attempt, so the failure text comes from that single try.
        EXPECT_EQ(httpGetText(client, row.url, 1, &failure), QString());
        EXPECT_EQ(failure, row.fetchFailure);
    }
}

TEST(HttpTextFetch, ReadsEveryBodyAsUtf8WhateverTheDeclaredCharset) {
    LoopbackServer server;
    HttpClient client;
    const QString text = httpGetText(client, server.url(u"/gbk"_s), 2);
    // The body is decoded as UTF-8 even though the header declares GBK.
    EXPECT_EQ(text, QString::fromUtf8("\xd6\xd0\xce\xc4"));
    // The EXPECT_NE shows that the declared GBK charset was not applied: the result differs from
    // the Chinese text given here.
    EXPECT_NE(text, u"中文"_s);
}

TEST(HttpClient, SendsTheProfileHeadersAndAnEncodedAddress) {
    LoopbackServer server;
    HttpClient client;
    // The address holds a non-ASCII character and a space.
    const QString url = server.url(u"/echo?q=中 x"_s);
    ASSERT_EQ(httpGetText(client, url, 2), u"ok"_s);

    const httplib::Request first = server.echoed();
    // The client percent-encodes the query: 中 as its three UTF-8 bytes and the space as %20.
    EXPECT_EQ(first.target, "/echo?q=%E4%B8%AD%20x");
    // The fixed header set of the default request profile.
    EXPECT_EQ(first.get_header_value("Accept"),
              "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
              "application/x-shockwave-flash, */*");
    EXPECT_EQ(first.get_header_value("Accept-Language"), "zh-cn");
    EXPECT_EQ(first.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(
        first.get_header_value("User-Agent"),
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Maxthon; .NET CLR 1.1.4322)");
    // The first request of a fresh client carries no Referer and no Cookie.
    EXPECT_FALSE(first.has_header("Referer"));
    EXPECT_FALSE(first.has_header("Cookie"));

    // The client was successful once, so its next request names the previous address (the
    // server hands the Referer over decoded).
    ASSERT_EQ(httpGetText(client, server.url(u"/echo"_s), 2), u"ok"_s);
    EXPECT_EQ(server.echoed().get_header_value("Referer"), url.toStdString());
}

TEST(HttpClient, RefusesACertificateItCannotVerify) {
    // DVZ_SOURCE_DIR is pasted before a string literal, so it must expand to a string literal
    // itself.
    const std::string fixtures = DVZ_SOURCE_DIR "/tests/net/fixtures/";
    LoopbackServer server(
        std::make_unique<httplib::SSLServer>((fixtures + "loopback-cert.pem").c_str(),
                                             (fixtures + "loopback-key.pem").c_str()),
        u"https"_s);
    HttpClient client;
    // The client cannot verify the loopback certificate, so the request never reaches the handler
    // and /text stays at 0 hits.
    const HttpResponse response = client.get(server.url(u"/text"_s));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.error, u"安全连接失败（证书无法验证或加密协商失败）"_s);
    EXPECT_EQ(server.hits("/text"), 0);
}

TEST(HttpClient, FollowsRedirectsOnlyWhenAskedTo) {
    // The default profile returns the 302 itself as a successful response and never reaches /text;
    // the update-check profile follows on to /text and gets 200.
    const struct {
        const char* name;
        HttpClient client;
        int targetHits;
        long status;
    } rows[] = {
        {"request profile", HttpClient(), 0, 302},
        {"update check profile", HttpClient::forUpdateCheck(), 1, 200},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.name);
        // A new server per row, so /text starts at zero hits.
        LoopbackServer server;
        const HttpResponse response = row.client.get(server.url(u"/redirect"_s));
        EXPECT_TRUE(response.ok);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(server.hits("/text"), row.targetHits);
    }
}

TEST(HttpClient, StalledAnswerEndsAtTheReadTimeOut) {
    LoopbackServer server;
    HttpClient client;
    // 200 ms against the handler's 1500 ms sleep: both attempts time out, so /stall counts 2.
    client.setReadTimeoutMs(200);
    EXPECT_EQ(httpGetText(client, server.url(u"/stall"_s), 2), QString());
    EXPECT_EQ(server.hits("/stall"), 2);
}

TEST(HttpClient, AbortFlagStopsARunningRequestAndItsRetries) {
    LoopbackServer server;
    std::atomic<bool> abort{false};
    HttpClient client;
    client.setAbortFlag(&abort);
    // The stopper waits until the server has counted the stall request, so the flag is raised
    // while the request is in flight rather than before it starts.
    std::thread stopper([&] {
        while (server.hits("/stall") == 0)
            std::this_thread::sleep_for(5ms);
        abort = true;
    });
    const HttpResponse response = client.get(server.url(u"/stall"_s));
    stopper.join();
    EXPECT_FALSE(response.ok);
    // aborted tells a stop through the flag apart from an ordinary failure.
    EXPECT_TRUE(response.aborted);

    // The flag stays set, so httpGetText fails without contacting the server.
    EXPECT_EQ(httpGetText(client, server.url(u"/text"_s), 2), QString());
    EXPECT_EQ(server.hits("/text"), 0) << "no request starts while the flag is set";
}
