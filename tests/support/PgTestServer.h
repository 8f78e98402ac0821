#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of its own for the tests of one program: a cluster made by initdb in a
// temporary folder, listening on a free loopback port, stopped and removed at the end. As root
// the server runs as the unprivileged user "nobody" (the server refuses to run as root). Logins
// over TCP need the password of user "dvz".
class PgTestServer {
public:
    static constexpr const char* kUser = "dvz";
    static constexpr const char* kPassword = "Kw9-test-Secret";

    // Makes the cluster and starts the server; on failure, error() says why.
    PgTestServer();
    ~PgTestServer();

    bool isRunning() const { return m_running; }
    const QString& error() const { return m_error; }
    int port() const { return m_port; }

    // The URI of a database on this server; the password is left out when empty.
    QString url(const QString& database, const QString& password = QString::fromLatin1(kPassword)) const;
    // A new empty database for one test.
    void createDatabase(const QString& name);

    bool stop();
    bool start();

private:
    void watchForCrash();
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_folder;
    QString m_binaries;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
