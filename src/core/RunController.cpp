#include "core/RunController.h"

#include "browser/BrowserSlot.h"
#include "common/TextHelpers.h"
#include "common/TextSplit.h"
#include "core/CollectorCore.h"
#include "core/JobQueueBuilder.h"
#include "core/RecordIntake.h"
#include "core/RequestFailureTally.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "settings/DivisionBounds.h"
#include "settings/DivisionList.h"
#include "settings/PickedCityMatch.h"
#include "sources/ActiveSource.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceDriver.h"
#include "sources/SourceRegistry.h"
#include "store/RecordArchive.h"
#include "store/ResumeRecordDamaged.h"
#include "store/RunStore.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr int kMaxMemoLines = 100;

QStringList exclusionWords(const QString& editText) {
    const QString trimmed = editText.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList words;
    for (const QString& part : splitDelimitedText(trimmed))
        words << part.trimmed();
    return words;
}
// The request's inputs and filters as a run keeps them for a later resume.
StoredRun storedInputs(const RunRequest& request) {
    StoredRun run;
    run.cityMemo = request.cityText;
    run.keywordMemo = request.keywordText;
    run.excludeTitle = request.excludeTitle;
    run.excludeAddress = request.excludeAddress;
    run.dropLandlines = request.dropLandlines;
    run.dropWithoutContact = request.dropWithoutContact;
    run.countyLevel = request.countyLevel;
    run.splitAreas = request.splitsAreas();
    return run;
}

// The request's source and options become the panel's: the window shows them, and intake and
// the drivers read the filters there.
void takeOptions(ControlPanelState& form, const RunRequest& request) {
    form.source = request.source;
    form.excludeEdit = request.excludeTitle;
    form.excludeEditAddr = request.excludeAddress;
    form.dropLandlines = request.dropLandlines;
    form.dropWithoutContact = request.dropWithoutContact;
    form.countyLevel = request.countyLevel;
    form.splitAreas = request.splitAreas;
}

void restoreInputs(ControlPanelState& form, const StoredRun& run) {
    form.cityMemo = run.cityMemo;
    form.keywordMemo = run.keywordMemo;
    form.excludeEdit = run.excludeTitle;
    form.excludeEditAddr = run.excludeAddress;
    form.dropLandlines = run.dropLandlines;
    form.dropWithoutContact = run.dropWithoutContact;
    form.countyLevel = run.countyLevel;
    form.splitAreas = run.splitAreas;
}
} // namespace

RunController::RunController(CollectorCore& core) : m_core(core) {
    connect(&m_core.runTimer(), &QTimer::timeout, this, &RunController::runTick);
}

bool RunController::readCities(const RunRequest& request) {
    RunInputs& run = m_core.inputs();
    using CityInput = SourceTraits::CityInput;
    const CityInput rule = SourceRegistry::traits(request.source).cityInput;
    const bool namesAlone = rule != CityInput::Trimmed;
    // The picked cities with their provinces, to know a typed city that was picked as well.
    const QStringList picked = m_pickerSelection ? m_pickerSelection(true) : QStringList();
    run.cityList = namesAlone && m_pickerSelection ? m_pickerSelection(false) : picked;
    if (request.cityLines > kMaxMemoLines) {
        m_core.showMessage(QStringLiteral("输入太多城市"));
        return false;
    }
    for (const QString& part : request.cityEntries) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty() || std::ranges::any_of(picked, [&trimmed](const QString& city) {
                return namesPickedCity(trimmed, city);
            }))
            continue;
        if (rule == CityInput::BlanksRemoved) {
            QString city = part;
            run.cityList << city.remove(u' ');
        } else if (rule == CityInput::CityName) {
            run.cityList << ((trimmed.contains(u' ') || trimmed.size() >= 5) ? extractCityName(part)
                                                                             : trimmed);
        } else {
            run.cityList << trimmed;
        }
    }
    return true;
}

bool RunController::readKeywords(const RunRequest& request) {
    RunInputs& run = m_core.inputs();
    run.keywordList.clear();
    if (request.keywordLines > kMaxMemoLines) {
        m_core.showMessage(QStringLiteral("输入太多关键词，超过了100个"));
        return false;
    }
    for (const QString& part : request.keywordEntries) {
        if (!part.trimmed().isEmpty())
            run.keywordList << part.trimmed();
    }
    return true;
}

// What a run start resets; the other items keep their values between runs.
void RunController::resetRunItems() {
    RunInputs& inputs = m_core.inputs();
    inputs.excludeTitleWords.clear();
    inputs.excludeAddressWords.clear();
    JobSlot& primary = m_core.slot(SlotRole::Primary);
    primary.job.district.clear();
    primary.deadTicks = primary.waitTicks = 0;
    JobSlot& secondary = m_core.slot(SlotRole::Secondary);
    secondary.job.clear();
    secondary.deadTicks = secondary.waitTicks = 0;
    secondary.lastRowTitle.clear();
    secondary.lastCheckedRowTitle.clear();
    m_core.source().pageRules().emptyListCount = 0;
}

bool RunController::ensureServiceKey() {
    AppSettings& settings = m_core.settings();
    // A key shorter than ten characters cannot be real. The default key stands in only when no
    // key could be, so that a short line never costs the user the other keys of the list.
    const auto anyPlausibleKey = [&settings] {
        const QStringList keys = settings.keys();
        return std::any_of(keys.begin(), keys.end(),
                           [](const QString& key) { return key.size() >= 10; });
    };
    if (!SourceRegistry::traits(m_core.panel().source).needsServiceKey || anyPlausibleKey())
        return true;
    settings.setKey(AppSettings::defaultKey());
    if (anyPlausibleKey())
        return true;
    emit settingsDialogRequested();
    return false;
}

void RunController::refuseStart() {
    m_core.panel().status.clear();
    m_core.panel().notify();
}

void RunController::start(const RunRequest& request) {
    ControlPanelState& form = m_core.panel();
    const RunInputs& run = m_core.inputs();
    if (form.state() != RunState::Idle)
        return;
    takeOptions(form, request);
    if (!ensureServiceKey())
        return;
    form.status = QStringLiteral("初始化城市");
    form.notify();
    if (!readCities(request))
        return refuseStart();
    form.status = QStringLiteral("初始化关键词");
    form.notify();
    if (!readKeywords(request))
        return refuseStart();
    if (run.cityList.isEmpty()) {
        m_core.showMessage(QStringLiteral("请选择城市或者输入城市"));
        return refuseStart();
    }
    if (run.keywordList.isEmpty()) {
        m_core.showMessage(QStringLiteral("请输入关键词"));
        return refuseStart();
    }
    launch(request, nullptr);
}

int RunController::unfinishedJobCount() {
    try {
        const std::optional<StoredRun> run = m_core.store().unfinishedRun();
        if (run && !SourceCatalog::fromNumber(run->sourceNumber))
            throw ResumeRecordDamaged(QStringLiteral("数据源编号 %1 无效").arg(run->sourceNumber));
        return run ? int(run->unfinished.size()) : 0;
    } catch (const ResumeRecordDamaged& damaged) {
        // Nothing is offered for a record that cannot be continued; the user learns why.
        m_core.showMessage(damaged.message());
        return 0;
    } catch (const std::exception& e) {
        m_core.log(QStringLiteral("resume record not read: ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

bool RunController::resume() {
    ControlPanelState& form = m_core.panel();
    if (form.state() != RunState::Idle)
        return false;
    std::optional<StoredRun> run;
    try {
        run = m_core.store().unfinishedRun();
    } catch (const std::exception& e) {
        m_core.showMessage(QStringLiteral("无法读取上次采集的任务：") +
                           QString::fromUtf8(e.what()));
        return false;
    }
    const std::optional<SourceId> source =
        run ? SourceCatalog::fromNumber(run->sourceNumber) : std::nullopt;
    if (!source || run->cities.isEmpty() || run->keywords.isEmpty() ||
        !takeStoredRun(*run, *source))
        return false;
    // The run goes on where it stopped: its records so far are in the grid and the count.
    m_core.intake().showKeptRecords();
    launch(RunRequest::fromForm(form), &*run);
    return form.running();
}

bool RunController::takeStoredRun(const StoredRun& run, SourceId source) {
    ControlPanelState& form = m_core.panel();
    form.source = source;
    restoreInputs(form, run);
    form.notify();
    if (!ensureServiceKey())
        return false;
    // The cities as the run read them: the city picker's selection of that start included.
    m_core.inputs().cityList = run.cities;
    m_core.inputs().keywordList = run.keywords;
    return true;
}

bool RunController::startJobs(const StoredRun& run) {
    ControlPanelState& form = m_core.panel();
    const std::optional<SourceId> source = SourceCatalog::fromNumber(run.sourceNumber);
    if (form.state() != RunState::Idle || !source || run.unfinished.isEmpty() ||
        !takeStoredRun(run, *source))
        return false;
    try {
        m_core.store().saveRun(run, run.unfinished);
    } catch (const std::exception& e) {
        refuseWithError(QString::fromUtf8(e.what()));
        return false;
    }
    launch(RunRequest::fromForm(form), &run);
    return form.running();
}

void RunController::discardUnfinishedRun() {
    try {
        m_core.store().discardRun();
    } catch (const std::exception& e) {
        m_core.log(QStringLiteral("resume record not discarded: ") + QString::fromUtf8(e.what()));
    }
}

void RunController::launch(const RunRequest& request, const StoredRun* resumed) {
    ControlPanelState& form = m_core.panel();
    // The browser and its processes start with the first run that needs them, not before. Their
    // start pages load meanwhile, and a second start in that time is not taken.
    if (SourceRegistry::traits(form.source).usesBrowser && !m_core.browser(SlotRole::Primary)) {
        if (m_makingBrowsers)
            return;
        m_makingBrowsers = true;
        emit browsersNeeded();
        m_makingBrowsers = false;
    }
    m_runError.clear();
    m_core.requestFailures().clear();
    m_core.areaCoverage().clear();
    // Records that came in after the last run are written before the new run's record.
    m_core.intake().handOver();
    m_core.runTimer().start();
    form.status = QStringLiteral("正在采集");
    form.setState(RunState::Running);
    form.notify();

    resetRunItems();
    m_core.inputs().excludeTitleWords << exclusionWords(request.excludeTitle);
    m_core.inputs().excludeAddressWords << exclusionWords(request.excludeAddress);
    m_core.slot(SlotRole::Primary).step = SlotStep::Loading;
    m_core.slot(SlotRole::Secondary).step = SlotStep::Loading;
    m_core.runTimer().setInterval(m_core.clock().span(1800));
    m_loadsStartPage = false;
    selectSource();

    try {
        if (resumed)
            requeue(*resumed);
        else
            queueJobs(request);
    } catch (const std::exception& e) {
        // A run with an incomplete queue would end early and look complete: nothing starts.
        return refuseWithError(QString::fromUtf8(e.what()));
    }
    const Job& job = m_core.slot(SlotRole::Primary).job;
    form.status = QStringLiteral("正在采集：") + job.city + QStringLiteral(" ") + job.keyword;
    form.notify();
    loadStartPage();
}

void RunController::refuseWithError(const QString& reason) {
    m_runError = reason;
    m_core.queueJobs({}); // what was queued before the failure must not run later
    ControlPanelState& form = m_core.panel();
    m_core.runTimer().stop();
    form.setState(RunState::Idle);
    form.status = QStringLiteral("无法开始采集：") + reason;
    form.notify();
    m_core.showMessage(form.status);
}

void RunController::selectSource() {
    const SourceId id = m_core.panel().source;
    BrowserSlot* primary = m_core.browser(SlotRole::Primary);
    if (SourceRegistry::traits(id).usesBrowser && (!primary || !primary->isLive()))
        return;
    ActiveSource& source = m_core.source();
    source.select(id);
    m_core.intake().setSourceLabel(SourceCatalog::label(id));
    m_core.runTimer().setInterval(m_core.clock().span(source.traits().tickIntervalMs));
    if (SourceDriver* driver = source.driver()) {
        driver->resetForRun();
        m_loadsStartPage = true;
    }
}

void RunController::queueJobs(const RunRequest& request) {
    const RunInputs& run = m_core.inputs();
    const SourceTraits& traits = m_core.source().traits();
    const bool countyLevel = request.countyLevel;
    QStringList lines;
    bool linesRead = false;
    // The division list is read once per start instead of once per pair: same lines, far less I/O.
    const DistrictLookup districtsOf = [&](const QString& cityEntry) -> QStringList {
        if (!linesRead) {
            lines = readDivisionLines(m_core.cityAreaFile());
            linesRead = true;
        }
        const QString name = districtSearchName(cityEntry, lines);
        return name.isEmpty() ? QStringList() : expandDistricts(name, lines, countyLevel);
    };
    // The first pair is current before anything can fail, so a failed expansion leaves the
    // run with its first job and an empty queue.
    m_core.slot(SlotRole::Primary).job =
        Job{run.cityList.first(), QString(), run.keywordList.first().trimmed(), 0};
    m_core.queueJobs({});
    // A run that splits areas searches each known city over its rectangle.
    AreaLookup areaOf;
    if (request.splitsAreas())
        areaOf = [](const QString& cityEntry) {
            return DivisionBounds::builtIn().area(cityEntry.trimmed(), QString());
        };
    QList<Job> jobs = buildRunJobs(run.cityList, run.keywordList, traits.expandsDistricts,
                                   districtsOf, areaOf);
    StoredRun stored = storedInputs(request);
    stored.sourceNumber = SourceCatalog::number(traits.id);
    stored.dedupMode = int(m_core.settings().dedupMode());
    stored.cities = run.cityList;
    stored.keywords = run.keywordList;
    // The run's record is kept before a job runs; a run whose jobs cannot be kept does not start.
    m_core.store().saveRun(stored, jobs);
    m_core.progress().begin(int(jobs.size()));
    m_core.slot(SlotRole::Primary).job = jobs.takeFirst();
    m_core.queueJobs(std::move(jobs));
}

// The first unfinished job becomes current, the others are queued in run order.
void RunController::requeue(const StoredRun& resumed) {
    QList<Job> jobs = resumed.unfinished;
    m_core.slot(SlotRole::Primary).job = jobs.takeFirst();
    m_core.queueJobs(std::move(jobs));
    m_core.progress().begin(resumed.jobCount, resumed.finishedCount);
}

void RunController::loadStartPage() {
    BrowserSlot* primary = m_core.browser(SlotRole::Primary);
    SourceDriver* driver = m_core.source().driver();
    if (primary && driver && m_loadsStartPage)
        driver->loadStartPage(*primary);
}

void RunController::runTick() {
    // A driver that waits inside its tick runs the event loop; a tick due meanwhile is skipped
    // instead of running the driver a second time in the middle of the first.
    if (!m_core.panel().running() || m_inTick)
        return;
    m_inTick = true;
    try {
        m_core.source().tick();
    } catch (const std::exception& e) {
        // A failing queue database must not end the program: stop the run and say why.
        m_inTick = false;
        m_core.log(QStringLiteral("tick failed: ") + QString::fromUtf8(e.what()));
        stopWithError(QString::fromUtf8(e.what()));
        return;
    }
    m_inTick = false;
}

void RunController::stop() {
    // The records of the last batch are part of the run's result; a batch that cannot be kept
    // ends the run with that reason instead.
    if (!m_core.intake().flush())
        return;
    m_core.countFinishedJobs(); // the marks written with the last records count too
    const RequestFailureTally& failures = m_core.requestFailures();
    const int left = jobsLeft();
    const QString ending = left > 0 ? stoppedStatus() : QStringLiteral("已完成");
    QString status = ending;
    for (const QString& part : {m_core.areaCoverage().summary(), failures.summary()})
        if (!part.isEmpty())
            status += QStringLiteral("，") + part;
    end(status, RunOutcome{left > 0 ? RunOutcome::Kind::Stopped : RunOutcome::Kind::Done, {}});
}

int RunController::jobsLeft() const {
    const RunProgress& progress = m_core.progress();
    return progress.jobCount() - progress.finishedCount();
}

// A run stopped with jobs left says so, and how far it got; they wait for a resume.
QString RunController::stoppedStatus() const {
    return QStringLiteral("已停止：完成 %1 个任务，还有 %2 个没有完成")
        .arg(m_core.progress().finishedCount())
        .arg(jobsLeft());
}

void RunController::stopWithoutKeys(const QString& reason) {
    if (!m_core.panel().running())
        return;
    // The job in hand has no finished mark: it stays for the continuation with every later one.
    if (!m_core.intake().flush())
        return;
    m_core.countFinishedJobs();
    const QString status = reason + QStringLiteral("，") + stoppedStatus();
    end(status, RunOutcome{RunOutcome::Kind::OutOfKeys, reason});
    m_core.showMessage(status);
}

void RunController::stopWithError(const QString& reason) {
    if (!m_core.panel().running())
        return;
    m_core.intake().flush(); // a failing batch ends the run on its own, with its own reason
    if (!m_core.panel().running())
        return;
    m_runError = reason;
    const QString status = QStringLiteral("采集出错，已停止：") + reason;
    end(status, RunOutcome{RunOutcome::Kind::Failed, reason});
    m_core.showMessage(status);
}

void RunController::end(const QString& status, const RunOutcome& outcome) {
    ControlPanelState& form = m_core.panel();
    m_core.runTimer().stop();
    JobSlot& primary = m_core.slot(SlotRole::Primary);
    primary.deadTicks = 0;
    primary.waitTicks = 0;
    form.setState(RunState::Idle);
    form.status = status;
    form.detailStatus.clear();
    form.notify();
    m_core.countFinishedJobs(); // marks committed before a failure count; no later ones come
    m_core.progress().end();
    blankBrowserWindows();
    emit runEnded(outcome);
}

void RunController::clearRecords() {
    ControlPanelState& form = m_core.panel();
    if (form.running()) {
        m_core.showMessage(QStringLiteral("采集中不能清空"));
        return;
    }
    m_core.intake().flush(); // late records are shown and counted before they are deleted
    if (!confirmClear())
        return;
    m_core.records().resetToEmpty();
    m_core.records().setRowCounter(0);
    m_core.intake().resetIndex();
    m_core.queueJobs({});
    form.recordCount = 0;
    form.status = QStringLiteral("  ");
    form.detailStatus = QStringLiteral("  ");
    form.notify();
    try {
        // Without its records a continued run would be incomplete: its record goes too.
        m_core.store().clearAll();
    } catch (const std::exception& e) {
        // The grid is empty but the stored records are not: say so instead of ending the program.
        m_core.showMessage(QStringLiteral("清空数据库失败：") + QString::fromUtf8(e.what()));
    }
}

// The archive keeps every record since the last clear, far more than the grid shows: deleting
// them may lose days of collection that were never exported.
bool RunController::confirmClear() {
    if (!m_clearConfirmation)
        return true;
    qint64 kept = 0;
    try {
        kept = m_core.archive().count();
    } catch (const std::exception& e) {
        // The count did not read, yet the records may still be there: ask all the same.
        m_core.log(QStringLiteral("archive count failed: ") + QString::fromUtf8(e.what()));
        return m_clearConfirmation(
            QStringLiteral("将删除已采集的全部数据（未导出的数据也会删除），是否继续？"));
    }
    return kept == 0 || m_clearConfirmation(clearQuestion(kept));
}

QString RunController::clearQuestion(qint64 keptRecords) {
    return QStringLiteral("将删除已采集的 %1 条数据（未导出的数据也会删除），是否继续？")
        .arg(keptRecords);
}

void RunController::requestExport() {
    if (m_core.panel().running()) {
        m_core.showMessage(QStringLiteral("正在采集不能导出数据！"));
        return;
    }
    m_core.intake().flush(); // records that came after the run are part of the export
    emit exportDialogRequested();
}

void RunController::openSettings() {
    AppSettings& settings = m_core.settings();
    if (settings.key().isEmpty())
        settings.setKey(AppSettings::defaultKey());
    emit settingsDialogRequested();
}

void RunController::openCityPicker() {
    emit cityPickerRequested();
}

void RunController::blankBrowserWindows() {
    for (const SlotRole role : {SlotRole::Primary, SlotRole::Secondary})
        if (BrowserSlot* browser = m_core.browser(role))
            browser->loadAddress(QStringLiteral("about:blank"));
}
