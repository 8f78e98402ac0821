#include "store/SqliteConnection.h"

#include "store/DbError.h"

#include <sqlite3.h>

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

SqliteConnection::SqliteConnection(const QString& path, Threading threading) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (threading == Threading::OneThreadAtATime)
        flags |= SQLITE_OPEN_NOMUTEX;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (result != SQLITE_OK) {
        // A handle usually comes back even on failure and carries the message.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(result, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another connection (the archive, the queue, a second program) may hold a write lock for
    // a moment: wait for it instead of failing at once with "database is locked".
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close_v2(m_db);
}

void SqliteConnection::exec(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw DbError(sqlite3_extended_errcode(m_db), message);
    }
}

SqliteStatement SqliteConnection::prepare(const QString& sql) {
    return SqliteStatement(m_db, sql);
}

bool SqliteConnection::tableExists(const QString& name) {
    SqliteStatement tables =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    while (tables.step())
        if (tables.columnText(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int SqliteConnection::changes() const {
    return sqlite3_changes(m_db);
}

bool SqliteConnection::inAutocommit() const {
    return sqlite3_get_autocommit(m_db) != 0;
}
