// Queues a large run into a fresh dwz.db and takes jobs back, printing how long each part took.
#include "store/JobQueueDb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

int main() {
    constexpr int kJobs = 100000;
    constexpr int kTakes = 1000;

    QTemporaryDir folder;
    JobQueueDb db(folder.filePath(u"dwz.db"_s));
    db.createTables();

    QStringList jobs;
    jobs.reserve(kJobs);
    for (int i = 0; i < kJobs; ++i)
        jobs << u"北京市@@@第%1区@@@餐饮"_s.arg(i);

    QElapsedTimer clock;
    clock.start();
    db.queueJobs(1, jobs);
    const qint64 queueMs = clock.elapsed();
    std::printf("queue %d jobs: %lld ms\n", kJobs, static_cast<long long>(queueMs));

    // Taking scans past the rows already taken, so the first takes of a run are timed.
    clock.restart();
    for (int i = 0; i < kTakes; ++i)
        if (!db.takeJob())
            return 1;
    const qint64 takeMs = clock.elapsed();
    std::printf("take first %d jobs: %lld ms (%.3f ms each)\n", kTakes,
                static_cast<long long>(takeMs), double(takeMs) / kTakes);

    clock.restart();
    db.clearQueue();
    std::printf("clear queue: %lld ms\n", static_cast<long long>(clock.elapsed()));
    return 0;
}
