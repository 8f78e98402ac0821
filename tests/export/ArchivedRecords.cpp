/*
 * Makes a dwz.db in a fresh temporary folder, creates its tables and stores the given records in
 * one append. source() opens a new reader on that file, and clear and dropTable each change it
 * through their own short-lived connection.
 */
#include "ArchivedRecords.h"

#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/SqliteConnection.h"

#include <span>
#include <stdexcept>

using namespace Qt::StringLiterals;

// m_dir is declared before m_databaseFile, so it exists when filePath is called.
ArchivedRecords::ArchivedRecords(const QList<CollectedRecord>& records)
    : m_databaseFile(m_dir.filePath(u"dwz.db"_s)) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for dwz.db");
    DatabaseTables::create(m_databaseFile);
    RecordArchive archive(m_databaseFile);
    archive.append(std::span<const CollectedRecord>(records.constData(), size_t(records.size())));
}

std::unique_ptr<ArchiveRecordSource> ArchivedRecords::source(int pageSize) const {
    return std::make_unique<ArchiveRecordSource>(m_databaseFile, pageSize);
}

void ArchivedRecords::clear() {
    SqliteConnection(m_databaseFile).exec(u"DELETE FROM ditudata"_s);
}

void ArchivedRecords::dropTable() {
    SqliteConnection(m_databaseFile).exec(u"DROP TABLE ditudata"_s);
}
