/*
 * Starts a Python FTP server from the embedded script, serving the given folder on a loopback
 * port. The script prints that port as its first output line; the constructor reads it, the
 * destructor kills the process, and log() gathers what it writes to stderr.
 */
#include "update/FtpTestServer.h"

#include <QDeadlineTimer>

namespace {
// Run with python3 -c, so argv[1] is the folder. Binding port 0 lets the system pick a free port,
// and flush makes the port line reach the pipe at once.
const char* const kScript = R"(
import io, logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
class CutFS(AbstractedFS):
    # A file named *.cut reports its whole size but sends only its first half.
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if not filename.endswith(".cut"):
            return f
        data = f.read()
        f.close()
        half = io.BytesIO(data[:len(data) // 2])
        half.name = filename
        return half
logging.basicConfig(level=logging.INFO, stream=sys.stderr)
authorizer = DummyAuthorizer()
authorizer.add_user("user", "pw", sys.argv[1], perm="elr")
authorizer.add_anonymous(sys.argv[1], perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.abstracted_fs = CutFS
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";
} // namespace

FtpTestServer::FtpTestServer(const QString& folder) {
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(kScript), folder});
    // Waits at most 10 s for the port line and stops early if the process exits; with no line,
    // readLine gives an empty text, toInt yields 0 and started() is false.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !m_process.canReadLine() &&
           m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    m_port = m_process.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString FtpTestServer::log() {
    // The pipe is read only while events are processed; give the last lines a moment.
    while (m_process.waitForReadyRead(300))
        ;
    // Appends to m_log, so each call returns everything logged since the start.
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}
