#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One job of a stored run: its place in the run (0 is the run's first job) and its job text.
struct StoredJob {
    int number = 0;
    QString text;
};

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
    QStringList cities;
    QStringList keywords;

    int jobCount = 0;            // every job of the run
    int finishedCount = 0;       // jobs whose completion has run
    QList<StoredJob> unfinished; // in run order
};
