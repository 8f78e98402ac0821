#include "store/PgTransaction.h"

#include "store/PgConnection.h"
#include "store/SharedStoreError.h"

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
    m_connection.exec("BEGIN");
}

PgTransaction::~PgTransaction() {
    if (!m_open || !m_connection.isOpen())
        return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const SharedStoreError&) {
        // The server ends a transaction of a broken connection on its own.
    }
}

void PgTransaction::commit() {
    m_connection.exec("COMMIT");
    m_open = false;
}
