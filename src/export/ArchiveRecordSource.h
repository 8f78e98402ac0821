#pragma once

#include "export/RecordSource.h"
#include "store/ArchiveReader.h"

// The records of the archive (ditudata in dwz.db) as they are when the source is made: records
// stored later, while an export runs, are not part of it. Pages are read by row id, each its
// own short read, so a run that is collecting meanwhile can go on storing records.
// Failures to read raise DbError.
class ArchiveRecordSource : public RecordSource {
public:
    explicit ArchiveRecordSource(const QString& databaseFile, int pageSize = 250);

    qint64 count() const override { return m_extent.count; }
    QList<CollectedRecord> nextBatch() override;
    void fillNextBatch(QList<CollectedRecord>& batch) override;
    void fillNextBatch(QList<RecordBytes>& batch) override;
    void rewind() override { m_afterId = 0; }

private:
    ArchiveReader m_reader;
    ArchiveReader::Extent m_extent;
    int m_pageSize;
    qint64 m_afterId = 0;
};
