#include "cli/CliRun.h"

#include "cli/CliBrowsers.h"
#include "cli/CliExport.h"
#include "cli/CliWorkspace.h"
#include "cli/Console.h"
#include "cli/DryRunBrowserSlot.h"
#include "cli/InterruptWatcher.h"
#include "cli/ProgressPrinter.h"
#include "common/ServiceHosts.h"
#include "settings/AppSettings.h"
#include "shell/JobQueueBuilder.h"
#include "shell/MainCore.h"
#include "shell/RunControl.h"
#include "store/DBlite.h"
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
        MainCore core(workspace.paths(), settings);
        core.db().initDB();
        ServiceHosts hosts = ServiceHosts::defaults();
        if (!m_options.hostsFile.isEmpty())
            hosts.loadOverrides(m_options.hostsFile);
        core.setHosts(hosts);
        QObject::connect(&core, &MainCore::messageRequested, &core, &printErr);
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

void CliRun::fillForm(MainCore& core) const {
    MainFormState& form = core.form();
    form.cityMemo = m_options.cities.join(u'\n');
    form.keywordMemo = m_options.keywords.join(u'\n');
    form.excludeEdit = m_options.excludeTitle;
    form.excludeEditAddr = m_options.excludeAddress;
    form.checkedSourceRadio = m_options.sourceRadio;
    form.checkBox1 = m_options.dropLandline;
    form.checkBox2 = m_options.dropNoContact;
    form.checkBox3 = m_options.countyLevel;
}

// Starts the run as the start button would, but with windows that load nothing, lists its jobs
// and stops it before the first tick.
int CliRun::dryRun(MainCore& core) const {
    DryRunBrowserSlot primary;
    DryRunBrowserSlot secondary;
    core.setBrowsers(&primary, &secondary);
    core.control().caijiClick();
    const bool started = core.form().stopEnabled();
    if (started)
        core.control().stopBtnClick();
    core.setBrowsers(nullptr, nullptr);
    if (!started)
        return CliExit::Refused;
    const Job& job = core.run().job;
    printOut(jobText(job.city, job.district, job.keyword));
    while (const std::optional<QStringList> queued = core.db().takeOneKeyword())
        printOut(queued->constFirst());
    return CliExit::Done;
}

int CliRun::collect(MainCore& core, InterruptWatcher& interrupts) {
    RunControl& control = core.control();
    control.caijiClick();
    if (!core.form().stopEnabled())
        return CliExit::Refused;

    ProgressPrinter progress(core.form());
    progress.printChanges();
    QEventLoop loop;
    QObject::connect(&control, &RunControl::runStopped, &loop, [this, &loop] {
        loop.exit(m_interrupted ? CliExit::Interrupted : CliExit::Done);
    });
    // Ctrl-C is the stop button: the run ends as usual and what came is exported.
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &loop, [&core, &control] {
        if (core.form().stopEnabled())
            control.stopBtnClick();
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
