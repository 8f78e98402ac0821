#pragma once

#include "export/RecordSource.h"

// Hands out the records of a source one at a time, from the first, holding one batch.
class RecordStream {
public:
    explicit RecordStream(RecordSource& source);

    // The next record. Throws ExportError when the source has run out before its count, which
    // happens when the records were cleared while the export was running.
    CollectedRecord next();
    // The next record as UTF-8 (see RecordBytes), valid until the following call. A stream
    // hands out records one way or the other, not both.
    const RecordBytes& nextBytes();

private:
    // Refills batch from the source once it is used up; throws as next() does.
    template <typename Batch> void refillIfUsedUp(Batch& batch);

    RecordSource& m_source;
    QList<CollectedRecord> m_batch;
    QList<RecordBytes> m_bytesBatch;
    qsizetype m_next = 0;
};
