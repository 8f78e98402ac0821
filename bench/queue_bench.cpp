// Keeps a large run's jobs in a fresh dwz.db, marks jobs finished and reads the unfinished ones
// back, printing how long each part took.
#include "store/DatabaseTables.h"
#include "store/RunStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kJobs = 100000;
    constexpr int kMarks = 1000;

    QTemporaryDir folder;
    const QString database = folder.filePath(u"dwz.db"_s);
    DatabaseTables::create(database);
    RunStore store(database);

    QList<Job> jobs;
    jobs.reserve(kJobs);
    for (int i = 0; i < kJobs; ++i)
        jobs.append(Job{u"北京市"_s, u"第%1区"_s.arg(i), u"餐饮"_s, i});
    StoredRun run;
    run.sourceNumber = 1;
    run.cities = {u"北京市"_s};
    run.keywords = {u"餐饮"_s};

    QElapsedTimer clock;
    clock.start();
    store.saveRun(run, jobs);
    std::printf("keep %d jobs: %lld ms\n", kJobs, static_cast<long long>(clock.elapsed()));

    // Marks are handed over one by one, as jobs end; the writer commits them in batches.
    clock.restart();
    for (int i = 0; i < kMarks; ++i)
        store.markFinished(i);
    const qint64 handOverMs = clock.elapsed();
    store.take(true);
    std::printf("mark %d jobs finished: handed over in %lld ms, written after %lld ms\n", kMarks,
                static_cast<long long>(handOverMs), static_cast<long long>(clock.elapsed()));

    clock.restart();
    const std::optional<StoredRun> left = store.unfinishedRun();
    std::printf("read %lld unfinished jobs: %lld ms\n",
                static_cast<long long>(left ? left->unfinished.size() : 0),
                static_cast<long long>(clock.elapsed()));
    return left && left->unfinished.size() == kJobs - kMarks ? 0 : 1;
}
