#pragma once

#include "store/SharedAddress.h"

#include <QString>

// The password file libpq reads as PostgreSQL's own tools do: PGPASSFILE, or ~/.pgpass. A
// password given in the program's settings goes there, readable by the user alone, instead of
// into the program's folder; a line for the same server, database and user is replaced, the
// others are kept.
namespace PgPasswordFile {

QString path();
// Writes the password for the address's server, port, database and user (a part the address
// leaves out matches any). Throws std::runtime_error, worded for the user, when the file cannot
// be written.
void store(const SharedAddress& address, const QString& password);

} // namespace PgPasswordFile
