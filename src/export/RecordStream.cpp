#include "export/RecordStream.h"

#include "export/ExportError.h"

using namespace Qt::StringLiterals;

RecordStream::RecordStream(RecordSource& source) : m_source(source) {
    m_source.rewind();
}

CollectedRecord RecordStream::next() {
    if (m_next == m_batch.size()) {
        m_source.fillNextBatch(m_batch);
        m_next = 0;
        if (m_batch.isEmpty())
            throw ExportError(u"导出过程中采集的数据被清除了，导出没有完成"_s);
    }
    // The batch is this stream's alone: its records are moved out, not copied.
    return std::move(m_batch[m_next++]);
}
