#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"
#include "SimulatorState.h"
#include "TencentKeyLimits.h"

#include <httplib.h>

#include <functional>

// The HTTP front of the simulator: routes the imitated services, applies the fault mode to
// their answers and serves the control endpoints under /_control/.
class MapSimServer {
public:
    explicit MapSimServer(FaultMode initialFault);

    // Binds to 127.0.0.1; port 0 picks a free port. Returns the bound port, or -1.
    int bind(int port);
    // Serves until stop() is called.
    bool run();
    void stop();

private:
    using Service = std::function<SimReply(const ServiceRequest&)>;

    void addService(const std::string& path, Service service);
    // Answers as the fault mode says (true), or only waits in the slow mode (false).
    bool answeredByFault(const httplib::Request& req, httplib::Response& res, FaultMode fault);
    void serve(const httplib::Request& req, httplib::Response& res, const Service& service);
    void serveUpdateFile(const httplib::Request& req, httplib::Response& res);
    void sendEndless(httplib::Response& res, const SimReply& reply);
    void addControlEndpoints();
    void addKeyControlEndpoints();

    httplib::Server m_server;
    SimulatorState m_state;
    TencentKeyLimits m_tencentKeys;
};
