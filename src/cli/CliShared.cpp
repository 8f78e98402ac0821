/*
 * Carries out the command-line tool's part in a collection shared by several machines: saving a
 * plan of jobs into it, working on its jobs from this machine, printing its figures and exporting
 * its records. Each entry point opens the collection by its address and turns any SharedStoreError
 * into an exit code through reportFailure. work drives a SharedWorker over the run's core inside a
 * local event loop, which ends when the worker reports finished. A stop signal only asks the
 * worker to stop, and the first signal's number later picks the exit code.
 */
#include "cli/CliShared.h"

#include "cli/CliExport.h"
#include "cli/CliRun.h"
#include "cli/Console.h"
#include "cli/InterruptWatcher.h"
#include "core/CollectorCore.h"
#include "core/SharedWorker.h"
#include "export/SharedRecordSource.h"
#include "gui/HiddenBrowsers.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"
#include "store/SharedCollection.h"
#include "store/SharedStoreError.h"

#include <QEventLoop>

#include <optional>

using namespace Qt::StringLiterals;

namespace CliShared {

int plan(const QString& address, const StoredRun& run) {
    try {
        SharedCollection collection(address);
        // added is what plan reports as newly created, while the total printed is the size of the
        // run's unfinished jobs, so the two counts can differ.
        const int added = collection.plan(run, run.unfinished);
        printErr(u"共享采集计划已保存：新建 %1 个任务，计划共 %2 个任务"_s.arg(added).arg(
            run.unfinished.size()));
        return CliExit::Done;
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
}

int work(CollectorCore& core, const QString& address, double leaseSeconds,
         InterruptWatcher& interrupts, const QString& cacheFolder) {
    SharedWorker worker(core, {address, SharedWorker::defaultName(), leaseSeconds});
    try {
        // A store error while starting ends the call before any browser starts.
        worker.start();
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
    const SourceId source = worker.source();
    // The source is the worker's, not --source: it fills the panel and decides whether the hidden
    // browsers start.
    core.panel().source = source;
    printErr(u"参加共享采集（本机：%1，数据源：%2）"_s.arg(worker.name(), SourceCatalog::name(source)));
    std::optional<HiddenBrowsers> browsers;
    if (SourceRegistry::traits(source).usesBrowser)
        browsers.emplace(core, QString(), cacheFolder);

    QObject::connect(&worker, &SharedWorker::told, &worker, &printErr);
    int signalNumber = 0;
    // Only the first signal's number is kept, but each signal calls stop again; SIGTERM (15) later
    // gives exit code 143.
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &worker,
                     [&worker, &signalNumber](int number) {
                         if (signalNumber == 0)
                             signalNumber = number;
                         worker.stop();
                     });
    QEventLoop loop;
    SharedWorker::Ending ending = SharedWorker::Ending::AllDone;
    QString reason;
    QObject::connect(&worker, &SharedWorker::finished, &loop,
                     [&](SharedWorker::Ending how, const QString& why) {
                         ending = how;
                         reason = why;
                         loop.exit();
                     });
    worker.work();
    loop.exec();

    if (!reason.isEmpty())
        printErr(reason);
    printErr(worker.summary());
    switch (ending) {
    case SharedWorker::Ending::AllDone:
        printErr(u"共享采集没有等待的任务了"_s);
        return CliExit::Done;
    case SharedWorker::Ending::Stopped:
        // A stop seen with no signal recorded exits with 130, as Ctrl-C would.
        return signalNumber != 0 ? CliExit::forSignal(signalNumber) : CliExit::Interrupted;
    case SharedWorker::Ending::OutOfKeys:
        return CliExit::OutOfKeys;
    case SharedWorker::Ending::Failed:
        // Failed falls through to the shared Failed return below.
        break;
    }
    return CliExit::Failed;
}

int printStatus(const QString& address) {
    try {
        SharedCollection collection(address);
        const SharedCollection::Figures figures = collection.figures();
        printOut(u"任务：已完成 %1，进行中 %2，等待 %3，已搁置 %4"_s.arg(figures.done)
                     .arg(figures.inHand)
                     .arg(figures.waiting)
                     .arg(figures.setAside));
        printOut(u"已保存数据：%1 条"_s.arg(figures.records));
        printOut(u"最近 5 分钟在采集的机器：%1 台"_s.arg(figures.workersSeen));
        // Each set-aside job is listed with the last error it met, so it can be looked into.
        for (const SharedCollection::SetAsideJob& job : collection.setAsideJobs())
            printOut(u"已搁置：%1（%2）"_s.arg(job.job.text(), job.lastError));
        return CliExit::Done;
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
}

int exportRecords(const QString& address, const QString& targetPath,
                  const ExportOptions& options) {
    try {
        SharedRecordSource records(address);
        // The records come from the shared collection rather than from a local database file.
        return exportCollected(records, targetPath, options) ? CliExit::Done : CliExit::Failed;
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
}

int reportFailure(const SharedStoreError& error) {
    printErr(QString::fromUtf8(error.what()));
    // Address, login, reachability and conflict errors count as refused, like bad options; a lost
    // connection or any other error counts as failed.
    switch (error.kind()) {
    case SharedStoreError::Kind::BadAddress:
    case SharedStoreError::Kind::LoginRefused:
    case SharedStoreError::Kind::Unreachable:
    case SharedStoreError::Kind::Conflict:
        return CliExit::Refused;
    case SharedStoreError::Kind::ConnectionLost:
    case SharedStoreError::Kind::Other:
        break;
    }
    return CliExit::Failed;
}

} // namespace CliShared
