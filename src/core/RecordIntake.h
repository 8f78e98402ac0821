#pragma once

#include "records/CollectedRecord.h"
#include "records/DuplicateIndex.h"
#include "records/PhoneSplit.h"
#include "store/ArchiveWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

class CollectorCore;

// The one road by which a harvested point becomes a grid row: it cleans the texts, splits the
// phone text, applies the user's filters, drops duplicates of every record kept since the last
// clear (in the grid or only in the archive, from this program start or an earlier one) and
// keeps the survivor in the record archive.
//
// Accepted records are stored in batches by an ArchiveWriter on its own thread: the records
// handed over in one go (a page of a service's answer) are submitted when control returns to
// the event loop, and what arrives while a write runs goes into the next transaction. Only
// committed records get their running number, their grid row and their place in the count, so
// the grid never shows a record that is not kept; flush() waits for the writer when the run
// needs final figures. A kill of the program loses at most the records of the write under way
// and those accepted since it began, none of which was shown. Main thread only.
//
// Intake reports to the run through its signals and calls nothing of the parts above it.
class RecordIntake : public QObject {
    Q_OBJECT
public:
    explicit RecordIntake(CollectorCore& core);
    ~RecordIntake();
    RecordIntake(const RecordIntake&) = delete;
    RecordIntake& operator=(const RecordIntake&) = delete;

    void offer(const QString& title, const QString& pMobile, const QString& address,
               const QString& zone, const QString& industry, const QString& X, const QString& Y,
               const QString& url);

    // Stores every accepted record and shows it. On failure the failed write is undone, the run
    // stops with the reason (or the status says it outside a run) and false is returned.
    bool flush();

    // Forgets the kept records' keys (after the records were cleared); they are read from the
    // archive again when the next record is offered.
    void resetIndex();

    // At start-up and when a run is resumed: the grid shows the newest kept records, as many as
    // it holds, and the count is that of every record kept since the last clear. On a failed
    // read the status says why, grid and count stay as they were, and false is returned.
    bool showKeptRecords();

    // At start-up: tells in the detail status how many records of an earlier run the archive still
    // holds for export.
    void reportArchivedRecords();

signals:
    // A record passed the filters and the duplicate check (page rules count it as progress).
    void recordAccepted();
    // The archive could not keep a batch while a run goes on: the run cannot go on.
    void storeFailed(const QString& reason);

private:
    // A record as the filters left it; title and address already cleaned for its source.
    struct Candidate {
        QString title;
        QString address;
        QString titleTrimmed;
        QString addressTrimmed;
        PhoneParts phones;
        DuplicateIndex::Keys keys; // of the cells the record is kept with
    };

    bool isExcluded(const Candidate& candidate);
    bool isDuplicate(const Candidate& candidate);
    void accept(const Candidate& candidate, const QString& zone, const QString& industry,
                QString X, QString Y, QString url);
    void submitBatch();
    bool confirm(const ArchiveWriter::Outcome& outcome);
    void showAccepted(std::size_t committed);
    // Puts a kept record into the next grid row (emptying the grid first when it is full).
    void showRow(const CollectedRecord& kept);
    void failBatch(const QString& reason, const QString& title);
    void showStatus(const QString& text);

    CollectorCore& m_core;
    DuplicateIndex m_kept;
    bool m_keptLoaded = false;
    std::vector<CollectedRecord> m_batch;        // accepted, not yet handed to the writer
    std::deque<CollectedRecord> m_unconfirmed;  // handed over, waiting to be reported committed
    QTimer m_flushTimer;
    std::unique_ptr<ArchiveWriter> m_writer; // last: its thread may still post to the timer
};
