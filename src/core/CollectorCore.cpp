#include "core/CollectorCore.h"

#include "browser/BrowserSlot.h"
#include "common/BeijingDate.h"
#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "store/RecordArchive.h"
#include "store/RunStore.h"

#include <QDir>


CollectorCore::CollectorCore(const Paths& paths, AppSettings& settings, QObject* parent)
    : QObject(parent), m_paths(paths), m_settings(settings),
      m_hosts(ServiceHosts::forWorkingFolder(paths.workingFolder)),
      m_store(std::make_unique<RunStore>(paths.databaseFile)),
      m_records(std::make_unique<RecordGridModel>()),
      m_archive(std::make_unique<RecordArchive>(paths.databaseFile)),
      m_source(std::make_unique<ActiveSource>(*this)),
      m_control(std::make_unique<RunController>(*this)) {
    m_intake = std::make_unique<RecordIntake>(RecordIntake::Parts{
        m_panel, m_inputs, m_settings, *m_source, *m_archive, *m_store, *m_records});
    connect(m_store.get(), &RunStore::written, this, &CollectorCore::countFinishedJobs);
    connect(m_intake.get(), &RecordIntake::recordAccepted, this,
            [this] { m_source->pageRules().emptyListCount = 0; });
    connect(m_intake.get(), &RecordIntake::storeFailed, this,
            [this](const QString& reason, const QString& title) {
                log(u"archive failed: " + reason);
                if (m_panel.running()) {
                    m_control->stopWithError(reason);
                } else {
                    m_panel.detailStatus = reason + u"：" + title;
                    m_panel.notify();
                }
            });
}

// Workers of the drivers are stopped and joined before the state they use goes away.
CollectorCore::~CollectorCore() {
    m_intake->flush(); // the program ends: what was accepted is kept
    setBrowsers(nullptr, nullptr);
    m_control.reset();
    m_source.reset();
}

QString CollectorCore::cityAreaFile() const {
    return QDir(m_paths.dataFolder).filePath(QStringLiteral("cityarea.txt"));
}

QString CollectorCore::scriptFolder() const {
    return QDir(m_paths.workingFolder).filePath(QStringLiteral("libs"));
}

void CollectorCore::setBrowsers(BrowserSlot* primary, BrowserSlot* secondary) {
    for (BrowserSlot* old : {m_primary, m_secondary})
        if (old)
            old->setEventReceiver(nullptr);
    m_primary = primary;
    m_secondary = secondary;
    for (BrowserSlot* now : {m_primary, m_secondary})
        if (now)
            now->setEventReceiver(m_source.get());
}

JobSlot& CollectorCore::slot(SlotRole role) {
    return role == SlotRole::Primary ? m_primarySlot : m_secondarySlot;
}

BrowserSlot* CollectorCore::browser(SlotRole role) const {
    return role == SlotRole::Primary ? m_primary : m_secondary;
}

void CollectorCore::queueJobs(QList<Job> jobs) {
    m_queue.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
}

void CollectorCore::jobFinished(SlotRole role) {
    Job& job = slot(role).job;
    if (job.number < 0)
        return;
    // The job's records go to the store's writer before its mark, so the mark is committed with
    // them or after them: a finished job never lacks records after a kill. A write that fails
    // takes the mark with it and ends the run; the job stays open. The run's figures count the
    // job once its mark is committed (countFinishedJobs), as the count of records does.
    m_intake->handOver();
    m_store->markFinished(std::exchange(job.number, -1));
}

void CollectorCore::countFinishedJobs() {
    for (std::size_t marked = m_store->takeFinishedMarks(); marked > 0; --marked)
        m_progress.jobFinished();
}

std::optional<Job> CollectorCore::takeQueuedJob() {
    if (m_queue.empty())
        return std::nullopt;
    Job taken = std::move(m_queue.front());
    m_queue.pop_front();
    return taken;
}

void CollectorCore::splitJob(SlotRole role, QList<Job> quarters) {
    const Job& job = slot(role).job;
    if (job.number < 0 || quarters.isEmpty())
        return;
    // Every job of the run has its number; the quarters come after the last one.
    int number = m_progress.jobCount();
    for (Job& quarter : quarters)
        quarter.number = number++;
    m_store->addJobs(std::vector<Job>(quarters.begin(), quarters.end()));
    m_progress.addJobs(int(quarters.size()));
    // Next in the queue, in order: the quarters of one area are searched one after another.
    m_queue.insert(m_queue.begin(), quarters.begin(), quarters.end());
}

void CollectorCore::areaSearched(const Job& job, AreaEnd end, qint64 count) {
    m_areaCoverage.searched();
    if (end == AreaEnd::Split)
        m_areaCoverage.split();
    if (end != AreaEnd::AtCap)
        return;
    const AreaCoverageTally::CappedArea capped{
        QStringList{job.city, job.district, job.keyword}.join(u' ').simplified(),
        job.area.value_or(SearchArea{}), count};
    m_areaCoverage.reachedCap(capped);
    log(AreaCoverageTally::describe(capped));
}

void CollectorCore::jobStarted() {
    m_records->clearIfFull();
}

void CollectorCore::queueExhausted() {
    if (m_panel.running()) // not when a failed batch has just ended the run with its reason
        m_control->stop();
}

void CollectorCore::offerRecord(const Job& job, const PointRecord& record) {
    if (m_source->traits().recordsKeepJobAlive)
        m_primarySlot.deadTicks = 0; // every arriving record proves the job alive
    m_intake->offer(record.title, record.phone, record.address, job.city,
                    job.keyword + QStringLiteral(" "), record.x, record.y, record.url);
}

int CollectorCore::recordCount() {
    return m_panel.recordCount + m_intake->waitingCount();
}

void CollectorCore::requestFailed(const QString& reason) {
    log(QStringLiteral("request failed: ") + reason);
    m_requestFailures.add(reason);
}

QStringList CollectorCore::serviceKeys() const {
    return m_settings.keys();
}

QStringList CollectorCore::spentServiceKeys() const {
    return m_settings.keysSpentOn(BeijingDate::today());
}

void CollectorCore::serviceKeySpent(const QString& key) {
    // The run goes on with the other keys; only a restart today would try this one in vain.
    if (!m_settings.markKeySpent(key, BeijingDate::today()))
        log(QStringLiteral("spent key mark not saved"));
}

void CollectorCore::serviceKeysExhausted(const QString& reason) {
    m_control->stopWithoutKeys(reason);
}

void CollectorCore::showStatus(const QString& text) {
    m_panel.status = text;
    m_panel.notify();
}

void CollectorCore::showMessage(const QString& text) {
    emit messageRequested(text);
}

void CollectorCore::log(const QString& text) {
    if (m_logSink)
        m_logSink(text);
}
