#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port that nothing listens on (it was free a moment ago): a connection to it is
// refused at once.
inline int closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}
