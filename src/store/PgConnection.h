#pragma once

#include "store/PgResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct pg_conn;

// One connection to the PostgreSQL server of a shared collection, closed when the object goes
// out of scope. The address is a connection URI ("postgresql://user@host:5432/db") or key=value
// text; a password missing from it comes from where libpq finds one (PGPASSWORD, the password
// file). Every value reaches the server as a bound parameter, never inside the statement's text.
// Failures raise SharedStoreError, whose text never holds the password.
class PgConnection {
public:
    explicit PgConnection(const QString& address);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement with its parameters ($1, $2, … in the text), all sent as text; a null
    // QByteArray is sent as SQL NULL.
    PgResult exec(const char* sql, const QList<QByteArray>& parameters = {});

    // False once the connection has broken.
    bool isOpen() const;

private:
    // The error of the last call, worded for the user; conflicts of the collection are raised
    // by its own code, not here.
    [[noreturn]] void fail(const QByteArray& sqlState);
    QString withoutPassword(QString text) const;

    pg_conn* m_conn = nullptr;
    QString m_password;
};
