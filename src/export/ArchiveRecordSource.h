#pragma once

#include "export/RecordSource.h"
#include "store/ArchiveReader.h"

#include <future>

// The records of the archive (ditudata in dwz.db) as they are when the source is made: records
// stored later, while an export runs, are not part of it. Pages are read by row id, each its
// own short read, so a run that is collecting meanwhile can go on storing records.
//
// With read-ahead, the next page is read on another thread while the caller works on the one
// it has, so reading and writing an export share the time of the slower one instead of adding
// up. Failures to read raise DbError (from the call that hands the page over).
class ArchiveRecordSource : public RecordSource {
public:
    enum class ReadAhead { On, Off };

    explicit ArchiveRecordSource(const QString& databaseFile, int pageSize = 500,
                                 ReadAhead readAhead = ReadAhead::On);
    ~ArchiveRecordSource() override;
    ArchiveRecordSource(const ArchiveRecordSource&) = delete;
    ArchiveRecordSource& operator=(const ArchiveRecordSource&) = delete;

    qint64 count() const override { return m_extent.count; }
    QList<CollectedRecord> nextBatch() override;
    void fillNextBatch(QList<CollectedRecord>& batch) override;
    void rewind() override;

private:
    // Reads the page after afterId into m_ahead; returns the id of its last record.
    qint64 readAhead(qint64 afterId);
    void waitForReadAhead();

    ArchiveReader m_reader; // used by one thread at a time: the caller's or the read-ahead's
    ArchiveReader::Extent m_extent;
    int m_pageSize;
    bool m_readAhead;
    qint64 m_afterId = 0;
    QList<CollectedRecord> m_ahead;  // the next page, filled by the pending read
    std::future<qint64> m_pending;   // the read of m_ahead under way, if any
};
