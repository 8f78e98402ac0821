#pragma once

#include "records/CollectedRecord.h"
#include "records/RecordBytes.h"

#include <QList>

// The records an export writes, read in order a batch at a time, so that no more than one
// batch is held however many records there are. The set of records is fixed when the source is
// made: count() does not change while it is read.
class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual qint64 count() const = 0;
    // The next records in order; empty once every record was read. Reading the records again
    // starts with rewind().
    virtual QList<CollectedRecord> nextBatch() = 0;
    // The same, into a list the caller keeps from batch to batch: a source that can reuse its
    // storage saves allocating a batch each time.
    virtual void fillNextBatch(QList<CollectedRecord>& batch) { batch = nextBatch(); }
    // The same records as UTF-8 (see RecordBytes), for writers that write UTF-8.
    virtual void fillNextBatch(QList<RecordBytes>& batch) {
        const QList<CollectedRecord> records = nextBatch();
        batch.resize(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            batch[i].assign(records[i]);
    }
    virtual void rewind() = 0;
};
