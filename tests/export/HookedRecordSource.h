#pragma once

#include "export/ArchiveRecordSource.h"

#include <functional>
#include <memory>

// An ArchiveRecordSource that calls a hook before it reads each page, with the number of
// records handed out so far, so a test can act between two pages of a real read: cancel, clear
// or damage the table from another connection, or hold the reader until it is ready.
class HookedRecordSource : public RecordSource {
public:
    HookedRecordSource(std::unique_ptr<ArchiveRecordSource> source,
                       std::function<void(qint64 handedOut)> beforePage)
        : m_source(std::move(source)), m_beforePage(std::move(beforePage)) {}

    qint64 count() const override { return m_source->count(); }
    void rewind() override {
        m_source->rewind();
        m_handedOut = 0;
    }
    QList<CollectedRecord> nextBatch() override {
        QList<CollectedRecord> batch;
        fill(batch);
        return batch;
    }
    void fillNextBatch(QList<CollectedRecord>& batch) override { fill(batch); }
    void fillNextBatch(QList<RecordBytes>& batch) override { fill(batch); }

private:
    template <typename Batch> void fill(Batch& batch) {
        m_beforePage(m_handedOut);
        m_source->fillNextBatch(batch);
        m_handedOut += batch.size();
    }

    std::unique_ptr<ArchiveRecordSource> m_source;
    std::function<void(qint64)> m_beforePage;
    qint64 m_handedOut = 0;
};
