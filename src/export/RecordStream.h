#pragma once

#include "export/RecordSource.h"

// Hands out the records of a source one at a time, from the first, holding one batch.
class RecordStream {
public:
    explicit RecordStream(RecordSource& source);

    // The next record. Throws ExportError when the source has run out before its count, which
    // happens when the records were cleared while the export was running.
    CollectedRecord next();

private:
    RecordSource& m_source;
    QList<CollectedRecord> m_batch;
    qsizetype m_next = 0;
};
