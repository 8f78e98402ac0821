#pragma once

#include "records/CollectedRecord.h"
#include "store/SqliteConnection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Keeps every accepted record in the ditudata table of dwz.db, so the records survive the grid
// cap and the end of the program until the clear button empties the table. One connection
// stays open for speed; it holds no lock between calls, so the queue's own short-lived
// connections (and their DELETE on clear) work beside it. Failures raise DbError.
class RecordArchive {
public:
    explicit RecordArchive(const QString& databaseFile);
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Stores one record with the given day ("yyyy-MM-dd") as its create_time.
    void append(const CollectedRecord& record, QDate day = QDate::currentDate());
    // Records stored since the table was last emptied.
    qint64 count();
    // Those records, oldest first.
    QList<CollectedRecord> readAll();

private:
    SqliteConnection& connection();

    QString m_databaseFile;
    std::unique_ptr<SqliteConnection> m_connection;
    std::optional<SqliteStatement> m_insert;
};
