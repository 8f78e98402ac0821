#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalised when it goes out of scope. Failures raise DbError.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1. Texts are bound as UTF-8 copies.
    void bind(int index, const QString& text);
    // Binds UTF-8 bytes without a copy: they must stay unchanged until the statement has been
    // stepped and the parameter is bound again.
    void bindUtf8(int index, const QByteArray& utf8);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bindNull(int index);

    // Runs to the next row: true when a row is ready, false when the statement is done.
    bool step();
    // Makes the statement runnable again; bindings stay.
    void reset();

    int columnCount() const;
    int columnIndex(const QString& name) const;
    // NULL reads as an empty text and as 0.
    QString columnText(int column) const;
    // The column's text as SQLite holds it (UTF-8), valid until the statement steps or resets.
    QByteArrayView columnUtf8(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    bool columnIsNull(int column) const;

private:
    [[noreturn]] void raise() const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};
