/*
 * Runs the simulator's HTTP server on cpp-httplib. The constructor registers the imitated service
 * routes, the update-file route and the /_control/ endpoints; bind and run then serve until stop.
 * Each service request goes through serve, which records the decoded target, applies any pending
 * delay, then the current fault mode, and only then calls the service and reshapes its reply for
 * the broken or endless modes. The control endpoints change the shared SimulatorState and
 * TencentKeyLimits while bypassing recording and faults, so a test can steer and inspect the
 * simulator while it misbehaves.
 */
#include "MapSimServer.h"

#include "AmapDistrictSearch.h"
#include "AmapLoader.h"
#include "AmapPlaceSearch.h"
#include "BaiduSearch.h"
#include "ConnectionDropper.h"
#include "Map360Search.h"
#include "MapbarSearch.h"
#include "PlaceCensus.h"
#include "SimAssets.h"
#include "SogouSearch.h"
#include "TencentPlaceSearch.h"
#include "TiandituPoiQuery.h"
#include "UpdateSite.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Browsers keep several connections open per host and each one occupies a worker thread.
constexpr size_t kWorkerThreads = 48;

// Converts with the explicit size, so an embedded zero byte does not cut the text short.
QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The scheme is always http and the host comes from the Host header, so baseUrl names whatever
// host and port the client used. The fault goes along to the service, because answeredByFault acts
// only on Http500, Drop and Slow.
ServiceRequest toServiceRequest(const httplib::Request& req, FaultMode fault) {
    ServiceRequest request;
    for (const auto& [name, value] : req.params)
        request.params.insert(fromStd(name), fromStd(value));
    request.fault = fault;
    request.baseUrl = u"http://"_s + fromStd(req.get_header_value("Host"));
    return request;
}

void sendText(httplib::Response& res, int status, const QByteArray& body, const char* type) {
    res.status = status;
    res.set_content(body.constData(), size_t(body.size()), type);
}

} // namespace

MapSimServer::MapSimServer(FaultMode initialFault) : m_state(initialFault) {
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // Pages served from here fetch data from here, from documents of any origin.
    m_server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // The key check runs before the search, so a refused key gets the refusal whatever the search
    // would have answered.
    addService("/ws/place/v1/search", [this](const ServiceRequest& request) {
        if (std::optional<SimReply> refused = m_tencentKeys.refusal(request.param(u"key"_s)))
            return *refused;
        return TencentPlaceSearch::answer(request);
    });
    addService("/data/qpoi", &TiandituPoiQuery::answer);
    addService("/maps", &AmapLoader::answer);
    addService("/v3/place/text", &AmapPlaceSearch::textSearch);
    addService("/v3/place/around", &AmapPlaceSearch::aroundSearch);
    addService("/v3/place/polygon", &AmapPlaceSearch::polygonSearch);
    addService("/v3/config/district", &AmapDistrictSearch::answer);
    addService("/search/", &MapbarSearch::page);
    addService("/search/api", &MapbarSearch::list);
    // httplib matches routes as regular expressions against the whole path. This one serves
    // jquery.js under /search, /old and /sogou, and "/search/" does not also catch "/search/api".
    addService("/(?:search|old|sogou)/js/jquery\\.js", &SimAssets::jquery);
    addService("/old", &Map360Search::page);
    addService("/old/api", &Map360Search::list);
    addService("/baidu/", &BaiduSearch::answer);
    addService("/sogou/", &SogouSearch::page);
    addService("/sogou-plain/", &SogouSearch::plainPage);
    addService("/sogou/api", &SogouSearch::search);
    addService(UpdateSite::kManifestPath, &UpdateSite::manifest);
    // The capture group after the files prefix becomes matches[1] in serveUpdateFile. This route
    // bypasses serve, so no pending delay applies to it.
    m_server.Get(std::string(UpdateSite::kFilesPath) + "(.+)",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     serveUpdateFile(req, res);
                 });
    addControlEndpoints();
}

int MapSimServer::bind(int port) {
    // bind_to_any_port returns the port it got, or -1 on failure.
    if (port == 0)
        return m_server.bind_to_any_port("127.0.0.1");
    // bind_to_port reports only success, so the requested port is echoed back.
    return m_server.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool MapSimServer::run() {
    // Blocks this thread until stop() is called; bind must come first.
    return m_server.listen_after_bind();
}

void MapSimServer::stop() {
    // The flag is set first so that endless streams, which check it before each chunk, end instead
    // of writing on.
    m_state.shutDown();
    m_server.stop();
}

void MapSimServer::addService(const std::string& path, Service service) {
    // The service is moved into the handler, which keeps it for the server's lifetime.
    m_server.Get(path, [this, service = std::move(service)](const httplib::Request& req,
                                                            httplib::Response& res) {
        serve(req, res, service);
    });
}

bool MapSimServer::answeredByFault(const httplib::Request& req, httplib::Response& res,
                                   FaultMode fault) {
    switch (fault) {
    case FaultMode::Http500:
        sendText(res, 500, "Internal Server Error", "text/plain");
        return true;
    case FaultMode::Drop:
        // Hands the connection, identified by its two ports, to ConnectionDropper; nothing is
        // written to res here.
        ConnectionDropper::drop(req.local_port, req.remote_port);
        return true;
    case FaultMode::Slow:
        // Waits and then returns false, so the normal answer still goes out, only late.
        m_state.pause(m_state.slowAnswerDelay());
        return false;
    // BrokenJson and Endless change the reply later in serve; None and InvalidKey leave the answer
    // to the service.
    default:
        return false;
    }
}

void MapSimServer::serve(const httplib::Request& req, httplib::Response& res,
                         const Service& service) {
    // Percent-decoded so that recorded targets and delay matches compare readable text, such as
    // Chinese words, rather than %XX escapes.
    const QString target =
        QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(req.target)));
    // Recorded before any delay or fault, so dropped and failed requests still appear in
    // /_control/requests.
    m_state.recordRequest(target);
    // A zero result means no delay is waiting for this target.
    if (const std::chrono::milliseconds held = m_state.takeDelayFor(target); held.count() > 0)
        m_state.pause(held);
    // The mode is read once, after the delay, so one request never mixes two modes.
    const FaultMode fault = m_state.faultMode();
    if (answeredByFault(req, res, fault))
        return;
    SimReply reply = service(toServiceRequest(req, fault));
    // Only JSON replies are cut or made endless; HTML pages and scripts pass through unchanged.
    if (fault == FaultMode::BrokenJson && reply.isJson())
        reply.breakJson();
    if (fault == FaultMode::Endless && reply.isJson()) {
        sendEndless(res, reply);
        return;
    }
    sendText(res, reply.status, reply.body, reply.contentType.constData());
}

// The status is left to the library: it answers a HEAD with the length alone and a Range request
// with 206 and that part of the file.
void MapSimServer::serveUpdateFile(const httplib::Request& req, httplib::Response& res) {
    // Recorded like service requests, but no pending delay is looked up, and BrokenJson and
    // Endless have no effect on files.
    m_state.recordRequest(
        QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(req.target))));
    if (answeredByFault(req, res, m_state.faultMode()))
        return;
    const UpdateSite::File* file = UpdateSite::file(fromStd(req.matches[1].str()));
    if (!file) {
        sendText(res, 404, "no such file", "text/plain");
        return;
    }
    // The tag is the quoted MD5 of the file, so it changes when the file's bytes do.
    res.set_header("ETag", QByteArray('"' + UpdateSite::md5(*file) + '"').toStdString());
    res.set_content(file->body.constData(), size_t(file->body.size()), "application/octet-stream");
}

// The answer's first half, then blanks in 64 KB chunks until the client hangs up or the
// simulator stops: a client without a size limit reads forever.
void MapSimServer::sendEndless(httplib::Response& res, const SimReply& reply) {
    res.status = reply.status;
    // The first half is taken by bytes: a 1,000-byte body sends its first 500, so the JSON never
    // completes. The half is copied into the provider so it outlives reply.
    const std::string head = reply.body.left(reply.body.size() / 2).toStdString();
    res.set_chunked_content_provider(
        reply.contentType.constData(), [this, head](size_t offset, httplib::DataSink& sink) {
            // Returning false ends the stream, so stop() ends every endless answer at its next
            // chunk.
            if (m_state.shuttingDown())
                return false;
            // httplib passes the number of bytes sent so far; zero marks the first call, which
            // writes the head.
            if (offset == 0)
                return sink.write(head.data(), head.size());
            // Built once and shared by every stream; each later call adds another 64 KB of blanks.
            static const std::string blanks(64 * 1024, ' ');
            return sink.write(blanks.data(), blanks.size());
        });
}

void MapSimServer::addControlEndpoints() {
    m_server.Get("/_control/fault", [this](const httplib::Request& req, httplib::Response& res) {
        // Only names from FaultMode's table are accepted, and the reply echoes the name the mode
        // maps to.
        const std::optional<FaultMode> mode = parseFaultMode(fromStd(req.get_param_value("mode")));
        if (!mode) {
            sendText(res, 400, "unknown fault mode", "text/plain");
            return;
        }
        m_state.setFaultMode(*mode);
        sendText(res, 200, faultModeName(*mode).toUtf8(), "text/plain");
    });
    // A test running the program at a faster pace shortens the slow answers by the same factor.
    m_server.Get("/_control/slow", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const int ms = fromStd(req.get_param_value("ms")).toInt(&ok);
        // Negative or non-numeric values are refused; 0 is allowed.
        if (!ok || ms < 0) {
            sendText(res, 400, "ms must be a number of milliseconds", "text/plain");
            return;
        }
        // From the next slow request on, answeredByFault waits this long.
        m_state.setSlowAnswerDelay(std::chrono::milliseconds(ms));
        sendText(res, 200, QByteArray::number(ms), "text/plain");
    });
    // One answer late: a test shows what a page or a job does while that answer is on its way.
    m_server.Get("/_control/delay", [this](const httplib::Request& req, httplib::Response& res) {
        bool ok = false;
        const int ms = fromStd(req.get_param_value("ms")).toInt(&ok);
        const QString match = fromStd(req.get_param_value("match"));
        // An empty match is refused; 0 ms is accepted.
        if (!ok || ms < 0 || match.isEmpty()) {
            sendText(res, 400, "match must be a text and ms a number of milliseconds",
                     "text/plain");
            return;
        }
        m_state.delayNextMatching(match, std::chrono::milliseconds(ms));
        sendText(res, 200, QByteArray::number(ms), "text/plain");
    });
    m_server.Get("/_control/requests", [this](const httplib::Request&, httplib::Response& res) {
        // Lists the targets recorded by serve and serveUpdateFile, percent-decoded; control
        // requests never appear here.
        const QJsonArray list = QJsonArray::fromStringList(m_state.requests());
        sendText(res, 200, QJsonDocument(list).toJson(QJsonDocument::Compact),
                 "application/json; charset=utf-8");
    });
    // The places a query holds in truth, to compare a run's export with.
    m_server.Get("/_control/places", [](const httplib::Request& req, httplib::Response& res) {
        // Passes FaultMode::None so the census answers truthfully whatever mode is set.
        const SimReply reply = PlaceCensus::answer(toServiceRequest(req, FaultMode::None));
        sendText(res, reply.status, reply.body, reply.contentType.constData());
    });
    m_server.Get("/_control/clear", [this](const httplib::Request&, httplib::Response& res) {
        // Clears only the recorded list; the fault mode and key limits stay as they are.
        m_state.clearRequests();
        sendText(res, 200, "cleared", "text/plain");
    });
    addKeyControlEndpoints();
}

// The Tencent limits of one key, and the simulator's day that its daily quotas count in.
void MapSimServer::addKeyControlEndpoints() {
    m_server.Get("/_control/key", [this](const httplib::Request& req, httplib::Response& res) {
        const QString key = fromStd(req.get_param_value("key"));
        // Starts as false without a key, so a missing key fails the same check as a bad number.
        bool numbers = !key.isEmpty();
        const auto number = [&](const char* name) -> std::optional<int> {
            if (!req.has_param(name))
                return std::nullopt;
            bool ok = false;
            const int value = fromStd(req.get_param_value(name)).toInt(&ok);
            // Any given parameter that is not a whole number ≥ 0 makes the whole request a 400. An
            // absent parameter returns nullopt and leaves that limit unchanged.
            numbers = numbers && ok && value >= 0;
            return value;
        };
        const std::optional<int> quota = number("quota");
        const std::optional<int> rate = number("rate");
        const std::optional<int> window = number("window_ms");
        const std::optional<int> busy = number("busy");
        const std::optional<int> invalid = number("invalid");
        if (!numbers) {
            sendText(res, 400, "key must be given and quota, rate, window_ms, busy, invalid be numbers",
                     "text/plain");
            return;
        }
        // Only the given limits change, so key=K&rate=5 sets the rate alone. For invalid, any
        // non-zero number means true.
        m_tencentKeys.update(key, [&](TencentKeyLimits::Limits& limits) {
            if (quota)
                limits.quota = *quota;
            if (rate)
                limits.rate = *rate;
            if (window)
                limits.window = std::chrono::milliseconds(*window);
            if (busy)
                limits.busy = *busy;
            if (invalid)
                limits.invalid = *invalid != 0;
        });
        sendText(res, 200, "ok", "text/plain");
    });
    m_server.Get("/_control/date", [this](const httplib::Request& req, httplib::Response& res) {
        // Qt::ISODate reads yyyy-MM-dd; any other text gives an invalid date and a 400.
        const QDate day = QDate::fromString(fromStd(req.get_param_value("day")), Qt::ISODate);
        if (!day.isValid()) {
            sendText(res, 400, "day must be a date yyyy-MM-dd", "text/plain");
            return;
        }
        // The daily quotas count in this day from now on; the reply echoes the date in ISO form.
        m_tencentKeys.setDate(day);
        sendText(res, 200, day.toString(Qt::ISODate).toUtf8(), "text/plain");
    });
}
