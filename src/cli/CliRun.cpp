#include "cli/CliRun.h"

#include "cli/CliBrowsers.h"
#include "cli/CliExport.h"
#include "cli/CliWorkspace.h"
#include "cli/Console.h"
#include "cli/DryRunBrowserSlot.h"
#include "cli/InterruptWatcher.h"
#include "cli/ProgressPrinter.h"
#include "core/CollectorCore.h"
#include "core/JobQueueBuilder.h"
#include "core/RunController.h"
#include "net/ServiceHosts.h"
#include "settings/AppSettings.h"
#include "store/JobQueueDb.h"
#include "store/RecordArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

int CliRun::exec() {
    if (!checkFiles())
        return CliExit::Refused;
    // Installed first, so Ctrl-C during the set-up already ends the tool in an orderly way.
    InterruptWatcher interrupts;
    const CliWorkspace workspace;
    if (!workspace.isReady()) {
        printErr(workspace.errorString());
        return CliExit::Failed;
    }
    try {
        AppSettings settings;
        settings.setDedupMode(m_options.dedupMode);
        settings.setKey(m_options.key);
        CollectorCore core(workspace.paths(), settings);
        core.db().createTables();
        ServiceHosts hosts = ServiceHosts::defaults();
        if (!m_options.hostsFile.isEmpty())
            hosts.loadOverrides(m_options.hostsFile);
        core.setHosts(hosts);
        QObject::connect(&core, &CollectorCore::messageRequested, &core, &printErr);
        fillForm(core);

        if (m_options.dryRun)
            return dryRun(core);
        QObject::connect(&interrupts, &InterruptWatcher::interrupted, &core,
                         [this] { m_interrupted = true; });
        const CliBrowsers browsers(core, workspace.cacheFolder());
        QCoreApplication::processEvents(); // a Ctrl-C while the browsers started
        if (m_interrupted)
            return CliExit::Interrupted;
        return collect(core, interrupts);
    } catch (const std::exception& error) {
        // The run's own queue database failed (SQLite's own words), or its set-up did.
        printErr(QString::fromUtf8(error.what()));
        return CliExit::Failed;
    }
}

bool CliRun::checkFiles() const {
    if (!m_options.hostsFile.isEmpty() && !QFileInfo(m_options.hostsFile).isFile()) {
        printErr(u"找不到服务地址文件："_s + QDir::toNativeSeparators(m_options.hostsFile));
        return false;
    }
    if (!m_options.outFile.isEmpty()) {
        const QFileInfo folder(QFileInfo(m_options.outFile).absolutePath());
        if (!folder.isDir() || !folder.isWritable()) {
            printErr(u"导出文件夹不存在或不能写入："_s +
                     QDir::toNativeSeparators(folder.filePath()));
            return false;
        }
    }
    return true;
}

void CliRun::fillForm(CollectorCore& core) const {
    ControlPanelState& panel = core.panel();
    panel.cityMemo = m_options.cities.join(u'\n');
    panel.keywordMemo = m_options.keywords.join(u'\n');
    panel.excludeEdit = m_options.excludeTitle;
    panel.excludeEditAddr = m_options.excludeAddress;
    panel.source = m_options.source;
    panel.dropLandlines = m_options.dropLandline;
    panel.dropWithoutContact = m_options.dropNoContact;
    panel.countyLevel = m_options.countyLevel;
}

// Starts the run as the start button would, but with windows that load nothing, lists its jobs
// and stops it before the first tick.
int CliRun::dryRun(CollectorCore& core) const {
    DryRunBrowserSlot primary;
    DryRunBrowserSlot secondary;
    core.setBrowsers(&primary, &secondary);
    core.control().start();
    const bool started = core.panel().running();
    if (started)
        core.control().stop();
    core.setBrowsers(nullptr, nullptr);
    if (!started)
        return CliExit::Refused;
    const Job& job = core.slot(SlotRole::Primary).job;
    printOut(jobText(job.city, job.district, job.keyword));
    while (const std::optional<QStringList> queued = core.db().takeJob())
        printOut(queued->constFirst());
    return CliExit::Done;
}

int CliRun::collect(CollectorCore& core, InterruptWatcher& interrupts) {
    RunController& control = core.control();
    control.start();
    if (!core.panel().running())
        return CliExit::Refused;

    ProgressPrinter progress(core.panel());
    progress.printChanges();
    QEventLoop loop;
    QObject::connect(&control, &RunController::runStopped, &loop, [this, &loop] {
        loop.exit(m_interrupted ? CliExit::Interrupted : CliExit::Done);
    });
    // Ctrl-C is the stop button: the run ends as usual and what came is exported.
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &loop, [&core, &control] {
        if (core.panel().running())
            control.stop();
    });
    int code = loop.exec();

    if (m_options.outFile.isEmpty()) {
        printErr(u"没有指定导出文件（--out），采集的数据没有保存"_s);
        return code;
    }
    if (!exportCollected(core.archive(), m_options.outFile, m_options.exportOptions))
        code = CliExit::Failed;
    return code;
}
