#pragma once

#include "records/PhoneSplit.h"

#include <QString>

class CollectorCore;

// The one road by which a harvested point becomes a grid row: it cleans the texts, splits the
// phone text, applies the user's filters, drops duplicates of grid rows, appends the survivor
// with a running number and keeps it in the record archive. Main thread only.
class RecordIntake {
public:
    explicit RecordIntake(CollectorCore& core);

    void offer(const QString& title, const QString& pMobile, const QString& address,
               const QString& zone, const QString& industry, const QString& X, const QString& Y,
               const QString& url);

    // Makes de-duplication look at the grid's current rows again (after the grid was emptied).
    void resetIndex();

    // At start-up: tells in the detail status how many records of an earlier run the archive still
    // holds for export.
    void reportArchivedRecords();

private:
    // A record as the filters left it; title and address already cleaned for its source.
    struct Candidate {
        QString title;
        QString address;
        QString titleTrimmed;
        QString addressTrimmed;
        PhoneParts phones;
    };

    bool isExcluded(const Candidate& candidate);
    void accept(const Candidate& candidate, int count, const QString& zone, const QString& industry,
                QString X, QString Y, QString url);
    bool archive(const Candidate& candidate, const QString& zone, const QString& industry,
                 const QString& X, const QString& Y, const QString& url);
    void showStatus(const QString& text);

    CollectorCore& m_core;
};
