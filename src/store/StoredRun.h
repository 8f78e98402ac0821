#pragma once

#include "store/Job.h"

#include <QList>
#include <QString>
#include <QStringList>

// What continuing an interrupted run needs: the run's source, the inputs and filters as the
// user gave them, the parsed cities and keywords, and its jobs with how many were finished.
struct StoredRun {
    int sourceNumber = 0;
    QString cityMemo;
    QString keywordMemo;
    QString excludeTitle;
    QString excludeAddress;
    bool dropLandlines = false;
    bool dropWithoutContact = true;
    bool countyLevel = true;
    int dedupMode = 0;
    bool splitAreas = false; // each city searched over its area, split past the service's cap
    QStringList cities;
    QStringList keywords;

    int jobCount = 0;            // every job of the run
    int finishedCount = 0;       // jobs whose completion has run
    QList<Job> unfinished;       // in run order, with their numbers
};
