#include "core/CollectorCore.h"

#include "browser/BrowserSlot.h"
#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "store/JobQueueDb.h"
#include "store/RecordArchive.h"
#include "store/ResumeStore.h"

#include <QDir>


CollectorCore::CollectorCore(const Paths& paths, AppSettings& settings, QObject* parent)
    : QObject(parent), m_paths(paths), m_settings(settings),
      m_hosts(ServiceHosts::forWorkingFolder(paths.workingFolder)),
      m_db(std::make_unique<JobQueueDb>(paths.databaseFile)),
      m_resume(std::make_unique<ResumeStore>(paths.databaseFile)),
      m_records(std::make_unique<RecordGridModel>()),
      m_archive(std::make_unique<RecordArchive>(paths.databaseFile)),
      m_intake(std::make_unique<RecordIntake>(*this)),
      m_source(std::make_unique<ActiveSource>(*this)),
      m_control(std::make_unique<RunController>(*this)) {
    connect(m_intake.get(), &RecordIntake::recordAccepted, this,
            [this] { m_source->pageRules().emptyListCount = 0; });
    connect(m_intake.get(), &RecordIntake::storeFailed, m_control.get(),
            &RunController::stopWithError);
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

namespace {
int slotIndex(SlotRole role) {
    return role == SlotRole::Primary ? 0 : 1;
}
} // namespace

void CollectorCore::assignRunJobs(int primaryJob, const QList<int>& queuedJobs) {
    m_slotJobs = {primaryJob, -1};
    m_queuedJobs.assign(queuedJobs.begin(), queuedJobs.end());
}

void CollectorCore::jobFinished(SlotRole role) {
    int& number = m_slotJobs[size_t(slotIndex(role))];
    if (number < 0)
        return;
    const int finished = number;
    number = -1;
    // The job's records are committed before the job is marked, so a finished job never lacks
    // records after a kill; a batch that cannot be kept ends the run, and the job stays open.
    if (!m_intake->flush())
        return;
    try {
        m_resume->markFinished(finished);
    } catch (const std::exception& e) {
        // Only a continued run would notice: the job would run again, its records de-duplicated.
        log(QStringLiteral("job not marked finished: ") + QString::fromUtf8(e.what()));
    }
    m_progress.jobFinished();
}

std::optional<QString> CollectorCore::takeQueuedJob(SlotRole role) {
    int& number = m_slotJobs[size_t(slotIndex(role))];
    number = -1;
    // The queue is written through another connection, which would wait for the batch's lock.
    if (!m_intake->flush())
        return std::nullopt;
    const std::optional<QStringList> taken = m_db->takeJob();
    if (!taken)
        return std::nullopt;
    if (!m_queuedJobs.empty()) {
        number = m_queuedJobs.front();
        m_queuedJobs.pop_front();
    }
    return taken->at(0);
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
    m_intake->flush(); // the figure counts kept records only
    return m_panel.recordCount;
}

void CollectorCore::requestFailed(const QString& reason) {
    log(QStringLiteral("request failed: ") + reason);
    m_requestFailures.add(reason);
}

QString CollectorCore::serviceKey() const {
    return m_settings.trimmedKey();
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
