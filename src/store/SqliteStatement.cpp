/*
 * Wraps one sqlite3_stmt. The constructor prepares it, the bind calls fill its parameters, step
 * walks the rows, and the column accessors read the current row. Every failing call becomes a
 * DbError through raise, which reads the connection's extended code and message. The destructor
 * finalizes the statement; a moved-from object holds a null statement, which sqlite3_finalize
 * accepts.
 */
#include "store/SqliteStatement.h"

#include "store/DbError.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db) {
    const QByteArray text = sql.toUtf8();
    // Passing the byte length means SQLite need not scan for a terminator. A non-OK result throws
    // from the constructor, so no object is left around a statement that failed to prepare.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        raise();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

void SqliteStatement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes. That is needed because utf8 is a local that is
    // freed when this call returns.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        raise();
}

void SqliteStatement::bindUtf8(int index, const QByteArray& utf8) {
    // SQLITE_STATIC makes SQLite read the caller's buffer in place, hence the header's rule that
    // the buffer stay unchanged.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC) !=
        SQLITE_OK)
        raise();
}

void SqliteStatement::bind(int index, qint64 value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        raise();
}

void SqliteStatement::bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        raise();
}

void SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        raise();
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(m_stmt);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Any other result, such as a constraint violation or a busy timeout, throws. raise never
    // returns, so no value is needed after it.
    raise();
}

void SqliteStatement::reset() {
    // A failed step already raised its error; reset only repeats it, so it is not checked here.
    sqlite3_reset(m_stmt);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

int SqliteStatement::columnIndex(const QString& name) const {
    // A linear, case-insensitive search over the result's column names. An unknown name throws
    // instead of returning -1.
    for (int column = 0; column < columnCount(); ++column)
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, column)),
                         Qt::CaseInsensitive) == 0)
            return column;
    throw DbError(SQLITE_ERROR, "no such column: " + name.toStdString());
}

QString SqliteStatement::columnText(int column) const {
    return QString::fromUtf8(columnUtf8(column));
}

QByteArrayView SqliteStatement::columnUtf8(int column) const {
    // For a NULL column, sqlite3_column_text returns null and the byte count is 0, which yields
    // the empty view that columnText turns into an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

qint64 SqliteStatement::columnInt64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::columnDouble(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

bool SqliteStatement::columnIsNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void SqliteStatement::raise() const {
    throw DbError(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db));
}
