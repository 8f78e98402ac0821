#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

// A failure reported by SQLite; what() carries SQLite's own message (UTF-8).
class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    // SQLite's primary or extended result code.
    int code() const { return m_code; }
    // The file is not (or no longer) a sound database, as opposed to one that cannot be reached.
    bool isDamagedFile() const {
        const int primary = m_code & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }

private:
    int m_code;
};
