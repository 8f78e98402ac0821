#pragma once

class SqliteConnection;

// An explicit transaction that rolls back unless commit() ran, so an exception that leaves the
// scope undoes what was written inside it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Makes the writes so far permanent. Does nothing when SQLite has already ended the
    // transaction on its own (some errors roll it back).
    void commit();

private:
    SqliteConnection& m_connection;
    bool m_open = true;
};
