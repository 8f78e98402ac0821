#pragma once

#include <stdexcept>
#include <string>

// A failure reported by SQLite; what() carries SQLite's own message (UTF-8).
class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    // SQLite's primary or extended result code.
    int code() const { return m_code; }

private:
    int m_code;
};
