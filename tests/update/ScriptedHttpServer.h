#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on a loopback port whose answers the test chooses per path, including
// the misbehaviours a plain server library hides: ranges ignored, no Content-Length, empty or
// misplaced chunks. Every answer closes its connection. Requests are recorded in order. A file's
// answers carry an ETag made from its content (etagOf), as a real server's would.
class ScriptedHttpServer {
public:
    enum class Mode {
        Ranges,       // HEAD with length; 206 for a Range, 200 without
        IgnoreRanges, // always the whole body with 200
        NoLength,     // no Content-Length in any answer
        EmptyChunk,   // HEAD with length; every ranged GET answers 206 with no bytes
        WrongRange,   // HEAD with length; every ranged GET answers the first bytes
        HoldAfterFirstGet, // like Ranges; the first GET answers, later ones wait for openGate()
        Dribble,      // like Ranges, but a GET's body goes out one byte every 500 ms
        Gated,        // like Ranges, each answer waits until openGate() (or the server stops)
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

    static QByteArray etagOf(const QByteArray& body);

    // Lets the answers of Gated routes go out, the held ones and every later one.
    void openGate();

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
    std::condition_variable m_gateChanged;
    bool m_gateOpen = false;
    bool m_firstGetServed = false;
    std::thread m_thread;
};
