#pragma once

#include <stdexcept>
#include <string>

// A failure of the shared collection's database server, worded for the user in Chinese. The
// kind tells the caller what to do: a refused login or a bad address will not mend by waiting,
// a server that cannot be reached or a connection that broke may come back, a conflict is the
// collection's own answer (another plan is stored). The text never holds the password.
class SharedStoreError : public std::runtime_error {
public:
    enum class Kind { BadAddress, LoginRefused, Unreachable, ConnectionLost, Conflict, Other };

    SharedStoreError(Kind kind, const std::string& text) : std::runtime_error(text), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // Waiting and connecting again may help.
    bool isTransient() const { return m_kind == Kind::Unreachable || m_kind == Kind::ConnectionLost; }

private:
    Kind m_kind;
};
