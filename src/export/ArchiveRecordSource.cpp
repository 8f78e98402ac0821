#include "export/ArchiveRecordSource.h"

ArchiveRecordSource::ArchiveRecordSource(const QString& databaseFile, int pageSize,
                                         ReadAhead readAhead)
    : m_reader(databaseFile),
      m_extent(m_reader.extent()),
      m_pageSize(pageSize),
      m_readAhead(readAhead == ReadAhead::On) {}

ArchiveRecordSource::~ArchiveRecordSource() {
    waitForReadAhead();
}

QList<CollectedRecord> ArchiveRecordSource::nextBatch() {
    QList<CollectedRecord> batch;
    fillNextBatch(batch);
    return batch;
}

void ArchiveRecordSource::fillNextBatch(QList<CollectedRecord>& batch) {
    m_afterId = m_pending.valid() ? m_pending.get() : readAhead(m_afterId);
    batch.swap(m_ahead); // the caller's old page keeps its storage for the next read
    if (m_readAhead && !batch.isEmpty())
        m_pending = std::async(std::launch::async, [this, after = m_afterId] {
            return readAhead(after);
        });
}

void ArchiveRecordSource::rewind() {
    waitForReadAhead();
    m_afterId = 0;
}

qint64 ArchiveRecordSource::readAhead(qint64 afterId) {
    m_ahead.clear(); // keeps its storage for this page's records
    m_ahead.reserve(m_pageSize);
    return m_reader.readPage(afterId, m_extent.lastId, m_pageSize, m_ahead);
}

void ArchiveRecordSource::waitForReadAhead() {
    if (!m_pending.valid())
        return;
    try {
        m_pending.get(); // the page is not wanted any more, nor is its failure
    } catch (...) {
    }
}
