#pragma once

#include <QByteArray>
#include <QString>

struct pg_result;

// The result of one statement on a PostgreSQL connection, freed when the object goes out of
// scope. Texts are read as UTF-8, the client encoding PgConnection sets.
class PgResult {
public:
    explicit PgResult(pg_result* result) : m_result(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    // The statement ran (with or without rows).
    bool succeeded() const;
    // The server's five-character error code, empty when there is none.
    QByteArray sqlState() const;

    int rows() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    qint64 affected() const;

private:
    pg_result* m_result = nullptr;
};
