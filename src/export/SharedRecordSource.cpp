/*
 * Reads the records of a shared collection page by page, up to the extent captured at
 * construction.
 */
#include "export/SharedRecordSource.h"

SharedRecordSource::SharedRecordSource(const QString& address, int pageSize)
    : m_collection(address), m_extent(m_collection.extent()), m_pageSize(pageSize) {}

QList<CollectedRecord> SharedRecordSource::nextBatch() {
    QList<CollectedRecord> batch;
    fillNextBatch(batch);
    return batch;
}

void SharedRecordSource::fillNextBatch(QList<CollectedRecord>& batch) {
    // Each page resumes after the id returned by the previous one.
    m_afterId = m_collection.readPage(m_afterId, m_extent.lastId, m_pageSize, batch);
}
