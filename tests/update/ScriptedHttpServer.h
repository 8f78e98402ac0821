#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on a loopback port whose answers the test chooses per path, including
// the misbehaviours a plain server library hides: ranges ignored, no Content-Length, empty or
// misplaced chunks. Every answer closes its connection. Requests are recorded in order.
class ScriptedHttpServer {
public:
    enum class Mode {
        Ranges,       // HEAD with length; 206 for a Range, 200 without
        IgnoreRanges, // always the whole body with 200
        NoLength,     // no Content-Length in any answer
        EmptyChunk,   // HEAD with length; every ranged GET answers 206 with no bytes
        WrongRange,   // HEAD with length; every ranged GET answers the first bytes
        Slow,         // like Ranges, each GET waits 300 ms
    };
    struct Request {
        std::string method;
        std::string path;
        std::string range; // "0-10239", or "" without a Range header
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();

    void serveFile(const std::string& path, const QByteArray& body, Mode mode = Mode::Ranges);
    void serveStatus(const std::string& path, int status);
    void serveRedirect(const std::string& path, const std::string& target);

    QString url(const std::string& path) const;
    std::vector<Request> requests() const;
    void clearRequests();

private:
    struct Route {
        QByteArray body;
        Mode mode = Mode::Ranges;
        int status = 200;
        std::string location;
    };
    void acceptLoop();
    void answer(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
