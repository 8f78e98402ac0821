#pragma once

#include <QString>

#include <optional>

// The parts of a shared collection's address, as libpq reads a connection URI
// ("postgresql://user@host:5432/db") or key=value text. A part the address leaves out is empty:
// libpq fills in its own default when it connects.
struct SharedAddress {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;

    // None when libpq cannot read the address.
    static std::optional<SharedAddress> parse(const QString& address);
    // A postgresql:// or postgres:// address rather than a file name.
    static bool looksShared(const QString& text);
};
