#pragma once

class PgConnection;

// The tables of a shared collection on its PostgreSQL server, created on the first connection
// and brought up to this program's version on later ones. The version lives in a table of its
// own; each step runs in one transaction under a lock, so two machines starting together upgrade
// once. A collection written by a newer program is refused rather than changed.
class SharedSchema {
public:
    static constexpr int kVersion = 1;
    static void ensure(PgConnection& connection);
};
