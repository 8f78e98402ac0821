#pragma once

#include "export/ArchiveRecordSource.h"
#include "records/CollectedRecord.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Records kept in a real dwz.db of a temporary folder, stored by the program's RecordArchive,
// for exports that read them through ArchiveRecordSource as the program does. clear() and
// dropTable() change the file from a second connection, as the clear button or a damaged file
// would while an export reads it.
class ArchivedRecords {
public:
    explicit ArchivedRecords(const QList<CollectedRecord>& records);

    QString databaseFile() const { return m_databaseFile; }
    std::unique_ptr<ArchiveRecordSource> source(int pageSize = 250) const;

    void clear();     // DELETE FROM ditudata
    void dropTable(); // DROP TABLE ditudata: every later read fails

private:
    QTemporaryDir m_dir;
    QString m_databaseFile;
};
