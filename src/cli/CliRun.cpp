#include "cli/CliRun.h"

#include "cli/CliExport.h"
#include "cli/CliShared.h"
#include "cli/CliWorkspace.h"
#include "cli/Console.h"
#include "cli/DryRunBrowserSlot.h"
#include "cli/InterruptWatcher.h"
#include "cli/ProgressPrinter.h"
#include "common/RunClock.h"
#include "core/AreaCoverageTally.h"
#include "gui/HiddenBrowsers.h"
#include "core/CollectorCore.h"
#include "core/JobQueueBuilder.h"
#include "core/RunController.h"
#include "net/ServiceHosts.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"
#include "store/DatabaseTables.h"
#include "store/ResumeRecordDamaged.h"
#include "store/RunStore.h"
#include "store/SharedAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

int CliRun::exec() {
    if (!checkFiles())
        return CliExit::Refused;
    if (m_options.sharedRole == CliOptions::SharedRole::Status)
        return CliShared::printStatus(m_options.sharedAddress);
    if (!m_options.exportFrom.isEmpty())
        return exportAgain();
    // Installed first, so Ctrl-C during the set-up already ends the tool in an orderly way.
    InterruptWatcher interrupts;
    CliWorkspace workspace(m_options.workspace);
    if (!workspace.isReady()) {
        printErr(workspace.errorString());
        return CliExit::Failed;
    }
    try {
        AppSettings settings;
        settings.setDedupMode(m_options.dedupMode);
        settings.setKey(m_options.keys.join(u'\n'));
        CollectorCore core(workspace.paths(), settings);
        // Keys whose quota a run of this workspace used up today are not tried again.
        settings.loadSpentKeys(core.paths().workingFolder);
        core.setClock(RunClock::fromEnvironment());
        DatabaseTables::create(core.paths().databaseFile);
        ServiceHosts hosts = ServiceHosts::defaults();
        if (!m_options.hostsFile.isEmpty())
            hosts.loadOverrides(m_options.hostsFile);
        core.setHosts(hosts);
        QObject::connect(&core, &CollectorCore::messageRequested, &core, &printErr);
        if (m_options.resume) {
            if (!prepareResume(core, settings))
                return CliExit::Refused;
        } else {
            core.panel().source = m_options.source;
        }

        if (m_options.dryRun)
            return dryRun(core);
        if (m_options.sharedRole == CliOptions::SharedRole::Plan)
            return planShared(core);
        if (m_options.sharedRole == CliOptions::SharedRole::Work)
            return CliShared::work(core, m_options.sharedAddress, m_options.leaseSeconds,
                                   interrupts, workspace.cacheFolder());
        QObject::connect(&interrupts, &InterruptWatcher::interrupted, &core,
                         [this](int signalNumber) {
                             if (m_signal == 0)
                                 m_signal = signalNumber;
                         });
        // Only the sources that work through pages start the browser and its processes.
        std::optional<HiddenBrowsers> browsers;
        if (SourceRegistry::traits(core.panel().source).usesBrowser) {
            browsers.emplace(core, QString(), workspace.cacheFolder());
            QCoreApplication::processEvents(); // a Ctrl-C while the browsers started
        }
        if (m_signal != 0)
            return CliExit::forSignal(m_signal);
        return collect(core, interrupts, workspace);
    } catch (const std::exception& error) {
        // The run's own queue database failed (SQLite's own words), or its set-up did.
        printErr(QString::fromUtf8(error.what()));
        return CliExit::Failed;
    }
}

bool CliRun::checkFiles() const {
    const QString hostsFile = QDir::toNativeSeparators(m_options.hostsFile);
    if (!m_options.hostsFile.isEmpty() && !QFileInfo(m_options.hostsFile).isFile()) {
        printErr(u"找不到服务地址文件："_s + hostsFile);
        return false;
    }
    // A faulty file would send the run to the public services instead.
    if (const QStringList problems = m_options.hostsFile.isEmpty()
                                         ? QStringList()
                                         : ServiceHosts::problemsIn(m_options.hostsFile);
        !problems.isEmpty()) {
        printErr(u"服务地址文件有误："_s + hostsFile + u"（"_s + problems.join(u"；"_s) + u"）"_s);
        return false;
    }
    if (!m_options.exportFrom.isEmpty() && !SharedAddress::looksShared(m_options.exportFrom) &&
        !QFileInfo(m_options.exportFrom).isFile()) {
        printErr(u"找不到数据库文件："_s + QDir::toNativeSeparators(m_options.exportFrom));
        return false;
    }
    if (!m_options.outFile.isEmpty()) {
        const QFileInfo target(m_options.outFile);
        const QFileInfo folder(target.absolutePath());
        const QString targetText = QDir::toNativeSeparators(target.filePath());
        if (!folder.isDir() || !folder.isWritable()) {
            printErr(u"导出文件夹不存在或不能写入："_s +
                     QDir::toNativeSeparators(folder.filePath()));
            return false;
        }
        if (target.isDir()) {
            printErr(u"导出文件是一个文件夹："_s + targetText);
            return false;
        }
        if (target.exists() && !target.isWritable()) {
            printErr(u"导出文件不能写入："_s + targetText);
            return false;
        }
    }
    return true;
}

RunRequest CliRun::runRequest() const {
    RunRequest request =
        RunRequest::fromEntries(m_options.source, m_options.cities, m_options.keywords);
    request.excludeTitle = m_options.excludeTitle;
    request.excludeAddress = m_options.excludeAddress;
    request.dropLandlines = m_options.dropLandline;
    request.dropWithoutContact = m_options.dropNoContact;
    request.countyLevel = m_options.countyLevel;
    request.splitAreas = m_options.splitAreas;
    return request;
}

// The run of the workspace goes on with its own dedup mode; its inputs come back on resume().
bool CliRun::prepareResume(CollectorCore& core, AppSettings& settings) const {
    std::optional<StoredRun> run;
    try {
        run = core.store().unfinishedRun();
        if (run && !SourceCatalog::fromNumber(run->sourceNumber))
            throw ResumeRecordDamaged(u"数据源编号 %1 无效"_s.arg(run->sourceNumber));
    } catch (const ResumeRecordDamaged& damaged) {
        printErr(damaged.message());
        return false;
    }
    if (!run) {
        printErr(u"工作文件夹里没有未完成的采集："_s +
                 QDir::toNativeSeparators(m_options.workspace));
        return false;
    }
    // The stored source decides whether the run needs the browser.
    if (const std::optional<SourceId> source = SourceCatalog::fromNumber(run->sourceNumber))
        core.panel().source = *source;
    settings.setDedupMode(run->dedupMode == int(AppSettings::DedupMode::Phone)
                              ? AppSettings::DedupMode::Phone
                              : AppSettings::DedupMode::AllFields);
    printErr(u"继续上次的采集：%1 个任务中还有 %2 个没有完成"_s.arg(run->jobCount)
                 .arg(run->unfinished.size()));
    return true;
}

void CliRun::startRun(CollectorCore& core) const {
    if (m_options.resume)
        core.control().resume();
    else
        core.control().start(runRequest());
}

// Starts the run as the start button would, but with windows that load nothing, lists its jobs
// and stops it before the first tick.
int CliRun::dryRun(CollectorCore& core) const {
    if (!startWithoutPages(core))
        return core.control().runError().isEmpty() ? CliExit::Refused : CliExit::Failed;
    const Job& job = core.slot(SlotRole::Primary).job;
    printOut(job.text());
    for (const Job& queued : core.queuedJobs())
        printOut(queued.text());
    return CliExit::Done;
}

bool CliRun::startWithoutPages(CollectorCore& core) const {
    DryRunBrowserSlot primary;
    DryRunBrowserSlot secondary;
    core.setBrowsers(&primary, &secondary);
    startRun(core);
    const bool started = core.panel().running();
    if (started)
        core.control().stop();
    core.setBrowsers(nullptr, nullptr);
    return started;
}

// The jobs are those the run would queue here: the run is started without pages, as for
// --dry-run, and the request and jobs it kept are handed to the shared collection.
int CliRun::planShared(CollectorCore& core) const {
    if (!startWithoutPages(core))
        return core.control().runError().isEmpty() ? CliExit::Refused : CliExit::Failed;
    const std::optional<StoredRun> run = core.store().unfinishedRun();
    if (!run || run->unfinished.isEmpty()) {
        printErr(u"这个采集计划没有任务"_s);
        return CliExit::Refused;
    }
    return CliShared::plan(m_options.sharedAddress, *run);
}

int CliRun::collect(CollectorCore& core, InterruptWatcher& interrupts, CliWorkspace& workspace) {
    RunController& control = core.control();
    startRun(core);
    if (!core.panel().running())
        return control.runError().isEmpty() ? CliExit::Refused : CliExit::Failed;
    // A resumed run counts on from the records it kept before.
    const int recordsBefore = core.panel().recordCount;

    ProgressPrinter progress(core.panel(), core.progress());
    progress.printChanges();
    // The status line is printed as it changes now: a message that repeats it (a run that ends
    // with an error shows both) is printed once.
    QObject::disconnect(&core, &CollectorCore::messageRequested, &core, nullptr);
    QObject::connect(&core, &CollectorCore::messageRequested, &progress,
                     [&core](const QString& text) {
                         if (text != core.panel().status)
                             printErr(text);
                     });
    QEventLoop loop;
    RunOutcome ending;
    QObject::connect(&control, &RunController::runEnded, &loop,
                     [&loop, &ending](const RunOutcome& outcome) {
                         ending = outcome;
                         loop.exit();
                     });
    // Ctrl-C, SIGTERM and SIGHUP are the stop button: the run ends as usual and what came is
    // exported.
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &loop, [&core, &control] {
        if (core.panel().running())
            control.stop();
    });
    loop.exec();
    progress.finish();
    // The areas that may lack places are named, so the user can search them another way.
    for (const AreaCoverageTally::CappedArea& capped : core.areaCoverage().cappedAreas())
        printErr(AreaCoverageTally::describe(capped));
    int code = runOutcome(core, recordsBefore, ending);

    if (m_options.outFile.isEmpty()) {
        // A workspace keeps its records for a later call; a temporary folder goes with them.
        printErr(m_options.workspace.isEmpty()
                     ? u"没有指定导出文件（--out），采集的数据没有保存"_s
                     : u"没有指定导出文件（--out），采集的数据留在工作文件夹："_s +
                           QDir::toNativeSeparators(m_options.workspace));
        return code;
    }
    if (!exportCollected(core.paths().databaseFile, m_options.outFile, m_options.exportOptions)) {
        // The records are not lost with the export: the workspace stays for another try.
        workspace.keep();
        const QString database = QDir::toNativeSeparators(workspace.paths().databaseFile);
        printErr(u"采集的数据仍保存在："_s + database);
        printErr(u"可以这样再次导出：dozevevaza-cli --export-from "_s + database +
                 u" --out <导出文件>"_s);
        code = CliExit::Failed;
    }
    return code;
}

int CliRun::runOutcome(CollectorCore& core, int recordsBefore, const RunOutcome& ending) const {
    if (m_signal != 0)
        return CliExit::forSignal(m_signal);
    if (!core.control().runError().isEmpty())
        return CliExit::Failed;
    if (ending.kind == RunOutcome::Kind::OutOfKeys)
        return CliExit::OutOfKeys;
    if (core.panel().recordCount == recordsBefore && core.requestFailures().count() > 0)
        return CliExit::RequestsFailed;
    return CliExit::Done;
}

int CliRun::exportAgain() const {
    if (SharedAddress::looksShared(m_options.exportFrom))
        return CliShared::exportRecords(m_options.exportFrom, m_options.outFile,
                                        m_options.exportOptions);
    return exportCollected(m_options.exportFrom, m_options.outFile, m_options.exportOptions)
               ? CliExit::Done
               : CliExit::Failed;
}
