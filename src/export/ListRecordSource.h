/*
 * Serves an owned in-memory list as a RecordSource: each call hands out the next batchSize records
 * and moves a cursor, which rewind() resets.
 */
#pragma once

#include "export/RecordSource.h"

// Records already held in memory, as a source for an export.
class ListRecordSource : public RecordSource {
public:
    explicit ListRecordSource(QList<CollectedRecord> records, qsizetype batchSize = 1000)
        : m_records(std::move(records)), m_batchSize(batchSize) {}

    qint64 count() const override { return m_records.size(); }
    QList<CollectedRecord> nextBatch() override {
        // mid() past the end gives an empty list, which tells the reader the source is used up.
        const QList<CollectedRecord> batch = m_records.mid(m_next, m_batchSize);
        m_next += batch.size();
        return batch;
    }
    void rewind() override { m_next = 0; }

private:
    QList<CollectedRecord> m_records;
    qsizetype m_batchSize;
    qsizetype m_next = 0;
};
