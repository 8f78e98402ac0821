#pragma once

#include <QProcess>
#include <QString>

// Debian's pyftpdlib serving a folder on a loopback port: user "user" with password "pw" and
// anonymous access, read only. The server's log (one line per finished transfer) is kept. A file
// whose name ends in ".cut" is announced with its whole size and sent only half: a transfer cut
// off mid-way.
class FtpTestServer {
public:
    explicit FtpTestServer(const QString& folder);
    ~FtpTestServer();

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    // Everything the server has logged so far.
    QString log();

private:
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};
