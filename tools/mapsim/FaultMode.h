#pragma once

#include <QString>

#include <optional>

// How the simulator misbehaves on purpose, for reliability tests.
enum class FaultMode {
    None,
    Slow,       // answer only after 15 s, past the clients' 10 s read time-out
    Http500,    // HTTP status 500 with a short text body
    BrokenJson, // JSON answers cut off in the middle
    Drop,       // close the connection without any answer
    InvalidKey, // the services' own "invalid key" answers
    Endless,    // JSON answers that never end, until the client closes the connection
};

std::optional<FaultMode> parseFaultMode(const QString& name);
QString faultModeName(FaultMode mode);
