#include "support/PgTestServer.h"

#include "store/PgConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

namespace {

// Debian installs each server version's programs under /usr/lib/postgresql/<version>/bin.
QString serverBinaries() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    int bestVersion = -1;
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        if (version.toInt() > bestVersion && QFile::exists(bin + QStringLiteral("/initdb"))) {
            bestVersion = version.toInt();
            best = bin;
        }
    }
    return best;
}

int freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

PgTestServer::PgTestServer() {
    m_binaries = serverBinaries();
    if (m_binaries.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql");
        return;
    }
    const QString folder = m_folder.path();
    QFile passwordFile(folder + QStringLiteral("/password"));
    if (!passwordFile.open(QIODevice::WriteOnly) || passwordFile.write(kPassword) < 0) {
        m_error = QStringLiteral("cannot write the password file");
        return;
    }
    passwordFile.close();
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            chown(passwordFile.fileName().toLocal8Bit().constData(), nobody->pw_uid,
                  nobody->pw_gid) != 0) {
            m_error = QStringLiteral("cannot hand the server folder to user nobody");
            return;
        }
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-U"),
              QString::fromLatin1(kUser), QStringLiteral("--pwfile=") + passwordFile.fileName(),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C")}))
        return;
    // A port free a moment ago can be taken before the server binds it (another test program
    // starting its own server): a few tries, each on a new port.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freeLoopbackPort();
        start();
    }
    if (m_running)
        watchForCrash();
}

PgTestServer::~PgTestServer() {
    if (m_running)
        stop();
}

bool PgTestServer::start() {
    const QString folder = m_folder.path();
    // Durability is of no use to a test cluster; without it a server start and every commit
    // take less time.
    const QString options = QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -k %2 -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off")
                                .arg(m_port)
                                .arg(folder);
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-l"),
                     folder + QStringLiteral("/server.log"), QStringLiteral("-o"), options,
                     QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                     QStringLiteral("start")});
    return m_running;
}

bool PgTestServer::stop() {
    const bool stopped = run(QStringLiteral("pg_ctl"),
                             {QStringLiteral("-D"), m_folder.path() + QStringLiteral("/data"),
                              QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                              QStringLiteral("stop")});
    if (stopped)
        m_running = false;
    return stopped;
}

QString PgTestServer::url(const QString& database, const QString& password) const {
    const QString login = password.isEmpty() ? QString::fromLatin1(kUser)
                                             : QString::fromLatin1(kUser) + u':' + password;
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(login).arg(m_port).arg(database);
}

void PgTestServer::createDatabase(const QString& name) {
    PgConnection connection(url(QStringLiteral("postgres")));
    // A name of the test's own, never a value from outside.
    connection.exec(QByteArray("CREATE DATABASE " + name.toLatin1()).constData());
}

void PgTestServer::watchForCrash() {
    // Stops the server and removes its folder once this program has gone, should it end
    // without its destructors (a crash, an abort): no server outlives its tests. The values
    // reach the script as its arguments, never inside its text.
    const QString script = QStringLiteral(
        "while [ -d \"/proc/$1\" ]; do sleep 1; done; "
        "\"$2\" -D \"$3/data\" -m immediate -w stop >/dev/null 2>&1; rm -rf \"$3\"");
    QStringList arguments = {QStringLiteral("sh"), QStringLiteral("-c"), script,
                             QStringLiteral("watch"), QString::number(QCoreApplication::applicationPid()),
                             m_binaries + QStringLiteral("/pg_ctl"), m_folder.path()};
    if (geteuid() == 0)
        QProcess::startDetached(QStringLiteral("runuser"),
                                QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                            QStringLiteral("--")} + arguments);
    else
        QProcess::startDetached(arguments.takeFirst(), arguments);
}

bool PgTestServer::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Where the server user may read: the server programs look up their working folder.
    process.setWorkingDirectory(m_folder.path());
    const QString path = m_binaries + u'/' + program;
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), path} +
                          arguments);
    else
        process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}
