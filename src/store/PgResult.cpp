/*
 * Owns one libpq result and frees it with PQclear; a null or moved-from object reads as a failed
 * statement with no rows, no error code and nothing affected.
 */
#include "store/PgResult.h"

#include <libpq-fe.h>

PgResult::~PgResult() {
    if (m_result)
        PQclear(m_result);
}

// The held result is freed before the other's is taken; the self check keeps a self-move from
// freeing the result it would keep.
PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        if (m_result)
            PQclear(m_result);
        m_result = other.m_result;
        other.m_result = nullptr;
    }
    return *this;
}

bool PgResult::succeeded() const {
    if (!m_result)
        return false;
    const ExecStatusType status = PQresultStatus(m_result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QByteArray PgResult::sqlState() const {
    const char* state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QByteArray(state) : QByteArray();
}

int PgResult::rows() const { return m_result ? PQntuples(m_result) : 0; }

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(m_result, row, column) != 0;
}

QString PgResult::text(int row, int column) const {
    return QString::fromUtf8(PQgetvalue(m_result, row, column),
                             PQgetlength(m_result, row, column));
}

// Text that does not parse gives 0, as does a NULL cell, whose text libpq gives as empty.
qint64 PgResult::integer(int row, int column) const {
    return QByteArray(PQgetvalue(m_result, row, column)).toLongLong();
}

double PgResult::real(int row, int column) const {
    return QByteArray(PQgetvalue(m_result, row, column)).toDouble();
}

// PQcmdTuples is empty for statements that report no count, which parses to 0.
qint64 PgResult::affected() const {
    const char* text = m_result ? PQcmdTuples(m_result) : "";
    return QByteArray(text).toLongLong();
}
