#pragma once

#include <httplib.h>

#include <QString>

#include <map>
#include <mutex>
#include <string>
#include <thread>

// A loopback web server for browser tests: serves the pages put into it, and records the
// paths (with queries) it was asked for.
class PageServer {
public:
    PageServer() {
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request.target);
            const auto page = m_pages.find(request.path);
            if (page == m_pages.end()) {
                response.status = 404;
                return;
            }
            for (const auto& [name, value] : page->second.headers)
                response.set_header(name, value);
            response.status = page->second.status;
            response.set_content(page->second.body, page->second.contentType);
        });
        // One request per connection, so stopping never waits for an idle browser connection.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~PageServer() {
        m_server.stop();
        m_thread.join();
    }

    void put(const std::string& path, const QString& html,
             std::multimap<std::string, std::string> headers = {}) {
        std::lock_guard lock(m_mutex);
        m_pages[path] = {html.toStdString(), std::move(headers)};
    }
    // An answer of another type or status than a page.
    void putAnswer(const std::string& path, const QString& body, const std::string& contentType,
                   int status = 200) {
        std::lock_guard lock(m_mutex);
        m_pages[path] = {body.toStdString(), {}, contentType, status};
    }
    QString url(const std::string& path) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromStdString(path);
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    struct Page {
        std::string body;
        std::multimap<std::string, std::string> headers;
        std::string contentType = "text/html; charset=utf-8";
        int status = 200;
    };
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_requests;
};
