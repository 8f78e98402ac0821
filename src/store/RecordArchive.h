#pragma once

#include "records/CollectedRecord.h"
#include "store/SqliteConnection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Keeps every accepted record in the ditudata table of dwz.db, so the records survive the grid
// cap and the end of the program until the clear button empties the table. One connection
// stays open for speed. It holds no lock between calls, so the queue's own
// short-lived connections work beside it. Failures raise DbError.
class RecordArchive {
public:
    explicit RecordArchive(const QString& databaseFile);
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Stores the records in one transaction, all or none, with the given day ("yyyy-MM-dd")
    // as their create_time, by default today. One journal round per call instead of one per
    // record; several rows per statement save a statement run per record.
    void append(std::span<const CollectedRecord> records, QDate day = {});
    void append(const CollectedRecord& record, QDate day = {}) { append({&record, 1}, day); }
    // Stores the records inside a transaction the caller has opened on connection().
    void insert(std::span<const CollectedRecord> records, QDate day = {});

    // Calls visit(title, address, mobile, phone) for every stored record.
    template <typename Visit> void forEachDuplicateKey(Visit visit);
    // Records stored since the table was last emptied.
    qint64 count();
    // Those records, oldest first.
    QList<CollectedRecord> readAll();
    // The newest limit of them, oldest first.
    QList<CollectedRecord> readNewest(int limit);

    // The archive's one connection, opened on first use by the thread that uses the archive.
    SqliteConnection& connection();

private:
    static constexpr int kRowsPerInsert = 32;

    // The rows of a query over title, mobile, phone, address, city, keyword, datasource, x, y
    // and url, in that column order.
    static QList<CollectedRecord> readRecords(SqliteStatement& query);

    SqliteStatement& insertStatement(int rows);
    void insertRows(std::span<const CollectedRecord> records, const QByteArray& day);

    QString m_databaseFile;
    std::unique_ptr<SqliteConnection> m_connection;
    // Index n holds the statement that inserts n + 1 rows; prepared on first use.
    std::array<std::optional<SqliteStatement>, kRowsPerInsert> m_inserts;
    // The UTF-8 texts bound to the running insert; SQLite reads them without a copy.
    std::vector<QByteArray> m_boundTexts;
};

template <typename Visit> void RecordArchive::forEachDuplicateKey(Visit visit) {
    SqliteStatement query =
        connection().prepare(QStringLiteral("SELECT title,address,mobile,phone FROM ditudata"));
    while (query.step())
        visit(query.columnText(0), query.columnText(1), query.columnText(2), query.columnText(3));
}
