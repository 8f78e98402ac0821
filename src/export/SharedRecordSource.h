#pragma once

#include "export/RecordSource.h"
#include "store/SharedCollection.h"

// The records of a shared collection as they are when the source is made: records kept later
// by the collection's workers are not part of it. Read a page at a time by row id, in the order
// they were kept. Failures raise SharedStoreError.
class SharedRecordSource : public RecordSource {
public:
    explicit SharedRecordSource(const QString& address, int pageSize = 1000);

    qint64 count() const override { return m_extent.count; }
    QList<CollectedRecord> nextBatch() override;
    void fillNextBatch(QList<CollectedRecord>& batch) override;
    void rewind() override { m_afterId = 0; }

private:
    SharedCollection m_collection;
    SharedCollection::Extent m_extent;
    int m_pageSize;
    qint64 m_afterId = 0;
};
