/*
 * Runs a minimal HTTP/1.1 server on a loopback port in a background thread, answering one
 * connection at a time from routes set by serveFile, serveStatus and serveRedirect. Each request's
 * method, path and Range value is logged for requests(). Route modes shape the answer: ranges
 * honoured or ignored, no length, empty or misplaced chunks, a body sent one byte per half second,
 * or a reply held until openGate(). The mutex guards the routes, the request log and the gate
 * state shared by the test thread and the server thread.
 */
#include "update/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <chrono>
#include <sstream>

ScriptedHttpServer::ScriptedHttpServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { acceptLoop(); });
}

// Setting m_stop and waking the condition first releases any answer waiting on the gate; without
// that, join could block forever.
ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_gateChanged.notify_all();
    m_thread.join();
    ::close(m_listener);
}

void ScriptedHttpServer::serveFile(const std::string& path, const QByteArray& body, Mode mode) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = Route{body, mode, 200, {}};
}

void ScriptedHttpServer::serveStatus(const std::string& path, int status) {
    std::lock_guard lock(m_mutex);
    // An error status still sends the body "error page", but no ETag, which is added only for
    // status 200.
    m_routes[path] = Route{"error page", Mode::Ranges, status, {}};
}

void ScriptedHttpServer::serveRedirect(const std::string& path, const std::string& target) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = Route{{}, Mode::Ranges, 302, target};
}

void ScriptedHttpServer::openGate() {
    {
        std::lock_guard lock(m_mutex);
        m_gateOpen = true;
    }
    m_gateChanged.notify_all();
}

QByteArray ScriptedHttpServer::etagOf(const QByteArray& body) {
    return '"' + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + '"';
}

QString ScriptedHttpServer::url(const std::string& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromStdString(path);
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void ScriptedHttpServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void ScriptedHttpServer::acceptLoop() {
    // The 50 ms poll lets the loop notice m_stop; connections are answered in turn, so a held
    // answer delays every later one.
    while (!m_stop) {
        pollfd watch{m_listener, POLLIN, 0};
        if (::poll(&watch, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // A 5 s receive time-out keeps a silent client from stalling the loop.
        timeval timeout{5, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        answer(socket);
        ::close(socket);
    }
}

void ScriptedHttpServer::answer(int socket) {
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the headers, or past 64 KiB; a request body is not
    // read.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        head.append(buffer, size_t(got));
    }
    std::istringstream lines(head);
    Request request;
    std::string version;
    lines >> request.method >> request.path >> version;
    std::string line;
    while (std::getline(lines, line)) {
        // Matches both capitalisations and keeps the value after "bytes=" up to the carriage
        // return, such as "100-" or "100-199".
        if (line.rfind("Range: bytes=", 0) == 0 || line.rfind("range: bytes=", 0) == 0)
            request.range = line.substr(13, line.find('\r') - 13);
    }
    Route route;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        const auto it = m_routes.find(request.path);
        found = it != m_routes.end();
        if (found)
            route = it->second;
    }
    if (found && route.mode == Mode::Gated) {
        std::unique_lock lock(m_mutex);
        m_gateChanged.wait(lock, [this] { return m_gateOpen || m_stop; });
    }
    // The first GET on any such route passes; each later one waits for the gate, and
    // m_firstGetServed is shared by all routes.
    if (found && route.mode == Mode::HoldAfterFirstGet && request.method == "GET") {
        std::unique_lock lock(m_mutex);
        if (m_firstGetServed)
            m_gateChanged.wait(lock, [this] { return m_gateOpen || m_stop; });
        m_firstGetServed = true;
    }
    std::string status = "200 OK";
    std::string headers;
    QByteArray body = route.body;
    bool withLength = true;
    const qint64 size = route.body.size();
    if (found && route.status == 200)
        headers += "ETag: " + etagOf(route.body).toStdString() + "\r\n";
    if (!found) {
        status = "404 Not Found";
        body = "missing";
    } else if (route.status == 302) {
        status = "302 Found";
        headers += "Location: " + route.location + "\r\n";
        body.clear();
    } else if (route.status != 200) {
        status = std::to_string(route.status) + " Error";
    } else if (route.mode == Mode::NoLength) {
        withLength = false;
    } else if (!request.range.empty() && route.mode != Mode::IgnoreRanges) {
        // For a 1000-byte body and range "100-", first is 100 and last 999, giving "bytes
        // 100-999/1000" and 900 bytes; "100-5000" clamps last to 999.
        const qint64 first = std::stoll(request.range.substr(0, request.range.find('-')));
        const std::string lastText = request.range.substr(request.range.find('-') + 1);
        qint64 last =
            lastText.empty() ? size - 1 : std::min<qint64>(std::stoll(lastText), size - 1);
        qint64 from = first;
        // Last just below first makes the body empty.
        if (route.mode == Mode::EmptyChunk)
            last = first - 1;
        // Sends a range of the same length from 0: "100-199" on 1000 bytes becomes "bytes
        // 0-99/1000".
        if (route.mode == Mode::WrongRange) {
            from = 0;
            last = std::min<qint64>(last - first, size - 1);
        }
        status = "206 Partial Content";
        headers += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(last) +
                   "/" + std::to_string(size) + "\r\n";
        body = route.body.mid(from, last - from + 1);
    }
    std::string response = "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n";
    if (withLength)
        response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    response += "\r\n";
    // Dribble sends headers with the full Content-Length but holds the body for the byte loop
    // below; HEAD never gets a body.
    const bool dribble = found && route.mode == Mode::Dribble && request.method == "GET";
    if (request.method != "HEAD" && !dribble)
        response.append(body.constData(), size_t(body.size()));
    size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t put =
            ::send(socket, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += size_t(put);
    }
    // Until the client gives up (the send fails) or the server stops.
    for (qsizetype i = 0; dribble && i < body.size() && !m_stop; ++i) {
        if (::send(socket, body.constData() + i, 1, MSG_NOSIGNAL) <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}
