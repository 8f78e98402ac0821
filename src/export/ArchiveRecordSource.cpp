/*
 * Reads the archive a page at a time: each fill asks the reader for records after the id reached
 * so far, never past the last id fixed at construction.
 */
#include "export/ArchiveRecordSource.h"

ArchiveRecordSource::ArchiveRecordSource(const QString& databaseFile, int pageSize)
    : m_reader(databaseFile), m_extent(m_reader.extent()), m_pageSize(pageSize) {}

QList<CollectedRecord> ArchiveRecordSource::nextBatch() {
    QList<CollectedRecord> batch;
    fillNextBatch(batch);
    return batch;
}

void ArchiveRecordSource::fillNextBatch(QList<CollectedRecord>& batch) {
    batch.clear(); // keeps its storage for this page's records
    batch.reserve(m_pageSize);
    // readPage returns the id that the next page starts after.
    m_afterId = m_reader.readPage(m_afterId, m_extent.lastId, m_pageSize, batch);
}

void ArchiveRecordSource::fillNextBatch(QList<RecordBytes>& batch) {
    m_afterId = m_reader.readPage(m_afterId, m_extent.lastId, m_pageSize, batch);
}
