#pragma once

class PgConnection;

// A transaction on a PostgreSQL connection: begun by the constructor, rolled back by the
// destructor unless commit() ran, so an exception between leaves nothing half written.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    void commit();

private:
    PgConnection& m_connection;
    bool m_open = true;
};
