#include "export/RecordStream.h"

#include "export/ExportError.h"

using namespace Qt::StringLiterals;

RecordStream::RecordStream(RecordSource& source) : m_source(source) {
    m_source.rewind();
}

template <typename Batch> void RecordStream::refillIfUsedUp(Batch& batch) {
    if (m_next < batch.size())
        return;
    m_source.fillNextBatch(batch);
    m_next = 0;
    if (batch.isEmpty())
        throw ExportError(u"导出过程中采集的数据被清除了，导出没有完成"_s);
}

CollectedRecord RecordStream::next() {
    Q_ASSERT(m_bytesBatch.isEmpty()); // one way or the other: they share the source's cursor
    refillIfUsedUp(m_batch);
    // The batch is this stream's alone: its records are moved out, not copied.
    return std::move(m_batch[m_next++]);
}

const RecordBytes& RecordStream::nextBytes() {
    Q_ASSERT(m_batch.isEmpty());
    refillIfUsedUp(m_bytesBatch);
    return m_bytesBatch[m_next++];
}
