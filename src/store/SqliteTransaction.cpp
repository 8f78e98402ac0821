#include "store/SqliteTransaction.h"

#include "store/SqliteConnection.h"

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : m_connection(connection) {
    m_connection.exec(QStringLiteral("BEGIN"));
}

SqliteTransaction::~SqliteTransaction() {
    if (m_open && !m_connection.inAutocommit()) {
        try {
            m_connection.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Closing the connection rolls back as well; nothing more can be done here.
        }
    }
}

void SqliteTransaction::commit() {
    if (m_open && !m_connection.inAutocommit())
        m_connection.exec(QStringLiteral("COMMIT"));
    m_open = false;
}
