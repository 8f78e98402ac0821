/*
 * Finds the process's own socket for one TCP connection by walking the descriptors listed in
 * /proc/self/fd and comparing local and peer ports, then shuts that socket down in both
 * directions. It depends on Linux's /proc. The descriptor itself stays open with its owner,
 * because only shutdown is called.
 */
#include "ConnectionDropper.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    // Families other than IPv4 and IPv6 yield -1.
    return -1;
}

bool isConnection(int fd, int localPort, int remotePort) {
    struct stat info {};
    // Descriptors that are not sockets, or that were closed after the listing was taken, are
    // skipped.
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localSize = sizeof local;
    socklen_t peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
        return false;
    // Only ports are compared, not addresses. The first matching descriptor wins.
    return portOf(local) == localPort && portOf(peer) == remotePort;
}

} // namespace

bool ConnectionDropper::drop(int localPort, int remotePort) {
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : fds) {
        bool ok = false;
        // Entries that are not numbers are skipped.
        const int fd = entry.toInt(&ok);
        if (ok && isConnection(fd, localPort, remotePort)) {
            // shutdown ends the connection for the peer without closing the descriptor, so its
            // owner can still close it normally.
            shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}
