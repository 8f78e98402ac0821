#pragma once

#include "store/SqliteConnection.h"

#include <QString>
#include <QStringList>

#include <optional>

// Distinct texts in order of their first appearance, kept in a private temporary SQLite file
// (deleted when the object goes), so that millions of them take disk space, not memory.
// Failures raise DbError.
class FirstSeenTexts {
public:
    FirstSeenTexts();
    ~FirstSeenTexts();
    FirstSeenTexts(const FirstSeenTexts&) = delete;
    FirstSeenTexts& operator=(const FirstSeenTexts&) = delete;

    // Appends those texts that are not kept yet, in the given order.
    void add(const QStringList& texts);
    qint64 count();
    // At most limit texts from position from (0 = the first kept), in order.
    QStringList read(qint64 from, int limit);

private:
    SqliteConnection m_connection;
    std::optional<SqliteStatement> m_insert;
    std::optional<SqliteStatement> m_select;
};
