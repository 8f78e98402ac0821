#pragma once

#include "records/CollectedRecord.h"
#include "records/DuplicateIndex.h"
#include "records/PhoneSplit.h"
#include "store/RunWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <vector>

class ActiveSource;
class AppSettings;
class ControlPanelState;
class RecordArchive;
class RecordGridModel;
class RunStore;
struct RunInputs;

// The one road by which a harvested point becomes a grid row: it cleans the texts, splits the
// phone text, applies the user's filters, drops duplicates of every record kept since the last
// clear (in the grid or only in the archive, from this program start or an earlier one) and
// keeps the survivor in the record archive.
//
// Accepted records are stored in batches by the run store's writer on its own thread: the
// records handed over in one go (a page of a service's answer) are submitted when control
// returns to the event loop, and what arrives while a write runs goes into the next
// transaction. Only committed records get their running number, their grid row and their place
// in the count, so the grid never shows a record that is not kept; flush() waits for the writer
// when the run needs final figures. A kill of the program loses at most the records of the
// write under way and those accepted since it began, none of which was shown. Main thread only.
//
// Intake works on the parts it is given, reports through its signals and knows nothing of the
// run or the hub that own it.
class RecordIntake : public QObject {
    Q_OBJECT
public:
    // What intake reads (the filters, the exclusion words, the de-duplication rule, the source's
    // cleaning) and writes (the archive through the store, the grid, the count and status).
    struct Parts {
        ControlPanelState& panel;
        const RunInputs& inputs;
        const AppSettings& settings;
        ActiveSource& source;
        RecordArchive& archive; // read on this thread: the keys of the kept records, their count
        RunStore& store;
        RecordGridModel& grid;
    };

    explicit RecordIntake(const Parts& parts);
    ~RecordIntake();
    RecordIntake(const RecordIntake&) = delete;
    RecordIntake& operator=(const RecordIntake&) = delete;

    void offer(const QString& title, const QString& pMobile, const QString& address,
               const QString& zone, const QString& industry, const QString& X, const QString& Y,
               const QString& url);

    // Hands the accepted records to the store's writer without waiting for them: what is
    // handed over after them is written with them or later.
    void handOver();
    // Stores every accepted record and shows it. On failure the failed write is undone,
    // storeFailed tells why and false is returned.
    bool flush();
    // Accepted records not yet committed (the figure of kept records leaves them out).
    int waitingCount() const { return int(m_batch.size() + m_unconfirmed.size()); }

    // The grid's source label of the records accepted from now on.
    void setSourceLabel(const QString& label) { m_sourceLabel = label; }
    const QString& sourceLabel() const { return m_sourceLabel; }

    // Forgets the kept records' keys (after the records were cleared); they are read from the
    // archive again when the next record is offered.
    void resetIndex();
    // Compares the records offered from now on only with each other, not with those the archive
    // kept before: while the machine works for a shared collection, the collection decides
    // what is a duplicate, and a place this machine kept on its own last week must still reach
    // it. resetIndex() returns to the archive's keys.
    void startFreshIndex();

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
    // Accepted records go to the store's writer, in the order accepted: a page of a service's
    // answer, or what came since the last hand-over. A collection shared with other machines
    // keeps them too.
    void recordsHandedOver(const std::vector<CollectedRecord>& records);
    // The archive could not keep a batch (title: its first record's); a run cannot go on.
    void storeFailed(const QString& reason, const QString& title);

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
    bool confirm(const RunWriter::Outcome& outcome);
    void showAccepted(std::size_t committed);
    // Puts a kept record into the next grid row (emptying the grid first when it is full).
    void showRow(const CollectedRecord& kept);
    void failBatch(const QString& reason, const QString& title);
    void showStatus(const QString& text);

    Parts m_parts;
    QString m_sourceLabel;
    DuplicateIndex m_kept;
    bool m_keptLoaded = false;
    std::vector<CollectedRecord> m_batch;        // accepted, not yet handed to the writer
    std::deque<CollectedRecord> m_unconfirmed;  // handed over, waiting to be reported committed
    QTimer m_flushTimer;
};
