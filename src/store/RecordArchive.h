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
// stays open for speed. Outside a batch it holds no lock between calls, so the queue's own
// short-lived connections (and their DELETE on clear) work beside it; inside a batch it holds
// the write lock until commitBatch() or rollbackBatch(). Failures raise DbError.
class RecordArchive {
public:
    explicit RecordArchive(const QString& databaseFile);
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Stores one record with the given day ("yyyy-MM-dd") as its create_time, by default today
    // (the day the batch began); inside a batch it becomes permanent with the batch's commit,
    // outside one at once.
    void append(const CollectedRecord& record, QDate day = {});

    // A batch writes many records in one transaction: one journal round per batch instead of
    // one per record. Beginning an open batch does nothing.
    void beginBatch();
    bool batchOpen() const { return m_batchOpen; }
    void commitBatch();
    // Undoes the batch's records (also when the commit failed); never throws.
    void rollbackBatch();

    // Calls visit(title, address, mobile, phone) for every stored record.
    template <typename Visit> void forEachDuplicateKey(Visit visit);
    // Records stored since the table was last emptied.
    qint64 count();
    // Those records, oldest first.
    QList<CollectedRecord> readAll();

private:
    SqliteConnection& connection();

    QString m_databaseFile;
    std::unique_ptr<SqliteConnection> m_connection;
    std::optional<SqliteStatement> m_insert;
    bool m_batchOpen = false;
    QString m_batchDay; // asking the clock for every record of a batch costs more than storing it
};

template <typename Visit> void RecordArchive::forEachDuplicateKey(Visit visit) {
    SqliteStatement query =
        connection().prepare(QStringLiteral("SELECT title,address,mobile,phone FROM ditudata"));
    while (query.step())
        visit(query.columnText(0), query.columnText(1), query.columnText(2), query.columnText(3));
}
