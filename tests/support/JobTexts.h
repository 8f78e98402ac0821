#pragma once

#include "store/Job.h"

#include <QList>
#include <QStringList>

// Jobs written the way the tool lists them, "city@@@district@@@keyword", for a queue of a test
// that keeps no run (the jobs have no numbers, so nothing marks them finished).
inline QList<Job> jobsOf(const QStringList& texts) {
    QList<Job> jobs;
    for (const QString& text : texts) {
        const QStringList parts = text.split(QStringLiteral("@@@"));
        jobs.append(Job{parts.value(0), parts.value(1), parts.value(2)});
    }
    return jobs;
}

// The same jobs numbered from 0 in their order, as a kept run has them.
inline QList<Job> runJobsOf(const QStringList& texts) {
    QList<Job> jobs = jobsOf(texts);
    for (qsizetype i = 0; i < jobs.size(); ++i)
        jobs[i].number = int(i);
    return jobs;
}

// The jobs' search words, city, district and keyword separated by single blanks.
inline QStringList searchWordsOf(const QList<Job>& jobs) {
    QStringList words;
    for (const Job& job : jobs)
        words << QStringList{job.city, job.district, job.keyword}.join(u' ').simplified();
    return words;
}
