#include "cli/CliShared.h"

#include "cli/CliExport.h"
#include "cli/CliRun.h"
#include "cli/Console.h"
#include "export/SharedRecordSource.h"
#include "store/SharedCollection.h"
#include "store/SharedStoreError.h"

using namespace Qt::StringLiterals;

namespace CliShared {

int plan(const QString& address, const StoredRun& run) {
    try {
        SharedCollection collection(address);
        const int added = collection.plan(run, run.unfinished);
        printErr(u"共享采集计划已保存：新建 %1 个任务，计划共 %2 个任务"_s.arg(added).arg(
            run.unfinished.size()));
        return CliExit::Done;
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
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
        return exportCollected(records, targetPath, options) ? CliExit::Done : CliExit::Failed;
    } catch (const SharedStoreError& error) {
        return reportFailure(error);
    }
}

int reportFailure(const SharedStoreError& error) {
    printErr(QString::fromUtf8(error.what()));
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
