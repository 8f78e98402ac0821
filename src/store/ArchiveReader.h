#pragma once

#include "records/CollectedRecord.h"
#include "records/RecordBytes.h"
#include "store/SqliteConnection.h"

#include <QList>
#include <QString>

#include <optional>

// Reads the records of the ditudata table page by page, oldest first, on its own connection.
//
// Every page is its own short read: the statement is reset before the page is returned, so no
// read lock stays on the file between pages and a run that is storing records meanwhile (the
// database keeps a rollback journal, where a reader blocks the writer's commit) never waits
// longer than one page takes. Failures raise DbError.
class ArchiveReader {
public:
    explicit ArchiveReader(const QString& databaseFile);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // The records stored at this moment: the highest row id and how many rows there are up to it.
    struct Extent {
        qint64 lastId = 0;
        qint64 count = 0;
    };
    Extent extent();

    // Appends at most limit records with afterId < id <= lastId, in id order, to the list (whose
    // storage a caller can reuse page after page); returns the row id of the last one, afterId
    // when there was none.
    qint64 readPage(qint64 afterId, qint64 lastId, int limit, QList<CollectedRecord>& records);
    // The same page as UTF-8 bytes, the texts as they read as text (RecordBytes::assignStored),
    // into the list's first entries (their buffers are reused); the list is cut to the records
    // read.
    qint64 readPage(qint64 afterId, qint64 lastId, int limit, QList<RecordBytes>& records);

private:
    // Runs the page query, calling row(query) on each row; returns the last row's id.
    template <typename Row> qint64 readRows(qint64 afterId, qint64 lastId, int limit, Row&& row);

    SqliteConnection m_connection;
    std::optional<SqliteStatement> m_pageQuery;
};
