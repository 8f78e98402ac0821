// mapsim: imitations of the public map services on one loopback port, for tests and the
// offline demo. Usage: mapsim [--port N] [--fault MODE] [--world sample|coverage]
#include "MapSimServer.h"
#include "PoiCatalog.h"

#include <QString>

#include <csignal>
#include <iostream>

namespace {

int usage() {
    std::cerr
        << "usage: mapsim [--port N] [--fault none|slow|http500|brokenjson|drop|invalidkey]"
           " [--world sample|coverage]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    FaultMode fault = FaultMode::None;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i + 1 >= argc)
            return usage();
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (arg == QStringLiteral("--port")) {
            port = value.toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
        } else if (arg == QStringLiteral("--fault")) {
            const std::optional<FaultMode> parsed = parseFaultMode(value);
            ok = parsed.has_value();
            fault = parsed.value_or(FaultMode::None);
        } else if (arg == QStringLiteral("--world")) {
            ok = value == QStringLiteral("sample") || value == QStringLiteral("coverage");
            if (value == QStringLiteral("coverage"))
                PoiCatalog::chooseWorld(PoiCatalog::World::Coverage);
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }

    // A client that hangs up mid-answer must not end the simulator.
    std::signal(SIGPIPE, SIG_IGN);
    // The world is built before the port is announced, so the first request finds it ready.
    try {
        PoiCatalog::instance();
    } catch (const std::exception& error) {
        std::cerr << "mapsim: " << error.what() << '\n';
        return 1;
    }
    MapSimServer server(fault);
    const int boundPort = server.bind(port);
    if (boundPort < 0) {
        std::cerr << "mapsim: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    std::cout << "mapsim listening on 127.0.0.1:" << boundPort << std::endl;
    // Runs until the process is ended (SIGTERM from the test fixture or the demo script).
    return server.run() ? 0 : 1;
}
