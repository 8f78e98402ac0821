#pragma once

#include "store/SqliteStatement.h"

#include <QString>

struct sqlite3;

// An open SQLite database file, closed when the object goes out of scope (also while an
// exception unwinds). The file is created on the first open when it is missing. Every failure
// raises DbError with SQLite's message.
class SqliteConnection {
public:
    // Who may use the connection: any thread at any time (SQLite locks around every call), or
    // one thread at a time (no lock per call, which matters to readers and writers of millions
    // of rows; the owner makes sure two threads never use it at once).
    enum class Threading { Shared, OneThreadAtATime };

    explicit SqliteConnection(const QString& path, Threading threading = Threading::Shared);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements that return no rows of interest.
    void exec(const QString& sql);
    SqliteStatement prepare(const QString& sql);

    // True when the schema catalogue lists a table of that name, compared without regard to case.
    bool tableExists(const QString& name);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // False while an explicit transaction is open.
    bool inAutocommit() const;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
