#include "export/ArchiveRecordSource.h"

ArchiveRecordSource::ArchiveRecordSource(const QString& databaseFile, int pageSize)
    : m_reader(databaseFile), m_extent(m_reader.extent()), m_pageSize(pageSize) {}

QList<CollectedRecord> ArchiveRecordSource::nextBatch() {
    ArchiveReader::Page page = m_reader.page(m_afterId, m_extent.lastId, m_pageSize);
    m_afterId = page.lastId;
    return std::move(page.records);
}
