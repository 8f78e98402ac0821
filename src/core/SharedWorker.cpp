#include "core/SharedWorker.h"

#include "core/CollectorCore.h"
#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "core/RunState.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "store/SharedStoreError.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>

namespace {

constexpr int kLongestRetrySeconds = 30;

} // namespace

SharedWorker::SharedWorker(CollectorCore& core, const Options& options)
    : m_core(core), m_options(options) {
    // Renewed three times within a lease, so one late renewal does not lose the job.
    m_leaseTimer.setInterval(int(std::max(500.0, m_options.leaseSeconds * 1000 / 3)));
    m_leaseTimer.callOnTimeout(this, &SharedWorker::renewLease);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.callOnTimeout(this, &SharedWorker::reconnect);
    m_takeTimer.setSingleShot(true);
    m_takeTimer.callOnTimeout(this, &SharedWorker::takeNext);
    connect(&m_core.intake(), &RecordIntake::recordsHandedOver, this, &SharedWorker::keepPage);
    connect(&m_core.control(), &RunController::runEnded, this, &SharedWorker::runEnded);
}

SharedWorker::~SharedWorker() = default;

QString SharedWorker::defaultName() {
    return QSysInfo::machineHostName() + u'-' + QString::number(QCoreApplication::applicationPid()) +
           u'-' + QString::number(QRandomGenerator::global()->generate() % 100000);
}

void SharedWorker::start() {
    m_collection = std::make_unique<SharedCollection>(m_options.address);
    const std::optional<StoredRun> plan = m_collection->request();
    if (!plan)
        throw SharedStoreError(SharedStoreError::Kind::Conflict,
                               "这个共享采集还没有采集计划，请先用 --plan 保存计划");
    const std::optional<SourceId> source = SourceCatalog::fromNumber(plan->sourceNumber);
    if (!source)
        throw SharedStoreError(SharedStoreError::Kind::Conflict,
                               "共享采集计划的数据源编号无效：" + std::to_string(plan->sourceNumber));
    m_plan = *plan;
    m_source = *source;
    m_core.intake().startFreshIndex();
    m_core.settings().setDedupMode(m_plan.dedupMode == int(AppSettings::DedupMode::Phone)
                                       ? AppSettings::DedupMode::Phone
                                       : AppSettings::DedupMode::AllFields);
}

void SharedWorker::work() {
    if (m_phase == Phase::Idle && m_collection)
        scheduleTake(0);
}

void SharedWorker::stop() {
    if (m_phase == Phase::Ended)
        return;
    m_stopping = true;
    if (!m_collection) // no waiting for the server: what was not kept is reported
        return end(Ending::Stopped);
    if (m_phase == Phase::Running && m_core.panel().running()) {
        m_core.control().stop(); // ends the run: its job goes back once its pages are kept
        return;
    }
    if (m_phase == Phase::Running || m_phase == Phase::Concluding)
        return; // the job is being concluded, the end follows
    end(Ending::Stopped);
}

void SharedWorker::scheduleTake(int milliseconds) {
    m_phase = Phase::Taking;
    m_takeTimer.start(milliseconds);
}

void SharedWorker::takeNext() {
    if (m_phase == Phase::Ended)
        return;
    if (m_stopping)
        return end(Ending::Stopped);
    if (!m_collection)
        return; // the reconnection takes the next job
    std::optional<SharedCollection::TakenJob> taken;
    SharedCollection::Figures figures;
    const bool answered = onServer([&](SharedCollection& collection) {
        taken = collection.take(m_options.name, m_options.leaseSeconds);
        figures = collection.figures();
    });
    if (!answered)
        return;
    showFigures(figures);
    if (!taken) {
        if (figures.waiting == 0 && figures.inHand == 0)
            return end(Ending::AllDone);
        // A lease that runs out brings its job back: asked again well within one lease.
        emit told(QStringLiteral("没有等待的任务，其他机器还有 %1 个任务在采集，稍后再看")
                      .arg(figures.inHand));
        return scheduleTake(int(std::clamp(m_options.leaseSeconds * 1000 / 4, 500.0, 5000.0)));
    }
    m_job = std::move(taken);
    runJob();
}

void SharedWorker::runJob() {
    m_phase = Phase::Running;
    m_jobLost = false;
    m_jobRecords = 0;
    m_conclusion = Conclusion::Finish;
    m_failure.clear();
    const Job& taken = m_job->job;
    emit told(QStringLiteral("领取任务：%1 %2 %3").arg(taken.city, taken.district, taken.keyword) +
              (m_job->attempts > 0
                   ? QStringLiteral("（第 %1 次尝试）").arg(m_job->attempts + 1)
                   : QString()));
    // The run knows the job as the one job of a run of the plan's request.
    StoredRun run = m_plan;
    Job job = m_job->job;
    job.number = 0;
    run.unfinished = {job};
    run.jobCount = 1;
    run.finishedCount = 0;
    m_leaseTimer.start();
    if (!m_core.control().startJobs(run)) {
        m_leaseTimer.stop();
        m_conclusion = Conclusion::Release;
        m_endAfterConclusion = Ending::Failed;
        m_endReason = m_core.control().runError().isEmpty()
                          ? QStringLiteral("本机无法开始采集（请检查 key 和设置）")
                          : m_core.control().runError();
        conclude();
    }
}

void SharedWorker::keepPage(const std::vector<CollectedRecord>& records) {
    // A late answer of the job just concluded still counts, under that job.
    const qint64 jobId = m_job ? m_job->id : m_lastJobId;
    if (jobId == 0 || records.empty() || m_phase == Phase::Ended)
        return;
    m_pages.push_back(Page{jobId, QList<CollectedRecord>(records.begin(), records.end())});
    sendPages();
}

// Pages go in the order they were kept; one that cannot be sent holds back those after it.
bool SharedWorker::sendPages() {
    const bool phoneRule = m_plan.dedupMode == int(AppSettings::DedupMode::Phone);
    while (!m_pages.empty()) {
        const Page& page = m_pages.front();
        qsizetype kept = 0;
        if (!onServer([&](SharedCollection& collection) {
                kept = collection.keepPage(page.jobId, m_options.name, page.records, phoneRule)
                           .size();
            }))
            return false;
        m_recordsKept += kept;
        if (m_job && page.jobId == m_job->id)
            m_jobRecords += kept;
        m_pages.pop_front();
    }
    return true;
}

void SharedWorker::renewLease() {
    if (!m_job || m_phase != Phase::Running || !m_collection)
        return;
    bool renewed = false;
    if (!onServer([&](SharedCollection& collection) {
            renewed = collection.renew(m_job->id, m_options.name, m_options.leaseSeconds);
        }))
        return;
    if (renewed)
        return;
    // The lease ran out (a long pause): the job may be another machine's now. What this one
    // kept of it stays kept; the run stops without concluding the job.
    m_jobLost = true;
    m_core.control().stop();
}

void SharedWorker::runEnded(const RunOutcome& outcome) {
    if (m_phase != Phase::Running)
        return;
    m_leaseTimer.stop();
    switch (outcome.kind) {
    case RunOutcome::Kind::Done:
        // A job some of whose requests failed may lack places: it is tried again, by this
        // machine or another, and set aside after its third failure.
        if (m_core.requestFailures().count() > 0) {
            m_conclusion = Conclusion::Fail;
            m_failure = m_core.requestFailures().summary();
        } else {
            m_conclusion = Conclusion::Finish;
        }
        break;
    case RunOutcome::Kind::Stopped:
        m_conclusion = Conclusion::Release;
        if (!m_jobLost)
            m_endAfterConclusion = Ending::Stopped;
        break;
    case RunOutcome::Kind::OutOfKeys:
        m_conclusion = Conclusion::Release;
        m_endAfterConclusion = Ending::OutOfKeys;
        m_endReason = outcome.reason;
        break;
    case RunOutcome::Kind::Failed:
        // This machine's own failure (its database, its disk): the job is not to blame.
        m_conclusion = Conclusion::Release;
        m_endAfterConclusion = Ending::Failed;
        m_endReason = outcome.reason;
        break;
    }
    if (m_stopping && !m_endAfterConclusion)
        m_endAfterConclusion = Ending::Stopped;
    // Not from inside the run's end: the next run starts from the event loop.
    m_phase = Phase::Concluding;
    QTimer::singleShot(0, this, &SharedWorker::conclude);
}

// The job's pages first, then its mark: a job is never done in the collection without them.
void SharedWorker::conclude() {
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Concluding;
    if (!m_collection || !sendPages())
        return; // the reconnection concludes
    if (m_job && !m_jobLost) {
        QString how;
        const bool answered = onServer([&](SharedCollection& collection) {
            switch (m_conclusion) {
            case Conclusion::Finish:
                if (collection.finish(m_job->id, m_options.name)) {
                    how = QStringLiteral("完成");
                    ++m_jobsDone;
                } else {
                    how = QStringLiteral("租约已过期，交给其他机器");
                }
                break;
            case Conclusion::Fail:
                how = collection.fail(m_job->id, m_options.name, m_failure)
                          ? QStringLiteral("失败三次，已搁置：") + m_failure
                          : QStringLiteral("失败，稍后重试：") + m_failure;
                break;
            case Conclusion::Release:
                collection.release(m_job->id, m_options.name);
                how = QStringLiteral("未完成，已交回");
                break;
            }
        });
        if (!answered)
            return;
        tellJobEnded(how);
    } else if (m_job) {
        tellJobEnded(QStringLiteral("租约已过期，交给其他机器"));
    }
    m_lastJobId = m_job ? m_job->id : m_lastJobId;
    m_job.reset();
    if (m_endAfterConclusion)
        return end(*m_endAfterConclusion, m_endReason);
    scheduleTake(0);
}

void SharedWorker::tellJobEnded(const QString& how) {
    const Job& job = m_job->job;
    emit told(QStringLiteral("任务%1：%2 %3 %4，保存 %5 条")
                  .arg(how, job.city, job.district, job.keyword)
                  .arg(m_jobRecords));
}

QString SharedWorker::summary() const {
    QString text = QStringLiteral("本机完成 %1 个任务，保存到共享采集 %2 条数据")
                       .arg(m_jobsDone)
                       .arg(m_recordsKept);
    if (!m_pages.empty())
        text += QStringLiteral("；与共享数据库的连接中断，%1 页数据没有保存（任务会重新采集）")
                    .arg(m_pages.size());
    return text;
}

void SharedWorker::showFigures(const SharedCollection::Figures& figures) {
    m_collectionProgress.setFigures(
        int(figures.done + figures.inHand + figures.waiting + figures.setAside),
        int(figures.done + figures.setAside));
}

void SharedWorker::end(Ending ending, const QString& reason) {
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    m_collectionProgress.end();
    m_core.intake().resetIndex();
    m_leaseTimer.stop();
    m_retryTimer.stop();
    m_takeTimer.stop();
    emit finished(ending, reason);
}

template <typename Task> bool SharedWorker::onServer(Task&& task) {
    if (!m_collection)
        return false;
    try {
        task(*m_collection);
        return true;
    } catch (const SharedStoreError& error) {
        if (error.isTransient()) {
            lose(error);
        } else {
            if (m_core.panel().running())
                m_core.control().stop();
            end(Ending::Failed, QString::fromUtf8(error.what()));
        }
        return false;
    }
}

// The run waits with the connection: no new request goes out while its pages cannot be kept.
void SharedWorker::lose(const SharedStoreError& error) {
    m_collection.reset();
    if (m_core.panel().running())
        m_core.runTimer().stop();
    if (m_stopping) // a stop does not wait for the server: what is not kept is reported
        return end(Ending::Stopped);
    emit told(QStringLiteral("与共享数据库的连接中断，采集暂停，%1 秒后重试：%2")
                  .arg(m_retrySeconds)
                  .arg(QString::fromUtf8(error.what())));
    m_retryTimer.start(m_retrySeconds * 1000);
    m_retrySeconds = std::min(m_retrySeconds * 2, kLongestRetrySeconds);
}

void SharedWorker::reconnect() {
    try {
        m_collection = std::make_unique<SharedCollection>(m_options.address);
    } catch (const SharedStoreError& error) {
        if (!error.isTransient())
            return end(Ending::Failed, QString::fromUtf8(error.what()));
        return lose(error);
    }
    m_retrySeconds = 1;
    emit told(QStringLiteral("已重新连接共享数据库，继续采集"));
    if (!sendPages())
        return;
    switch (m_phase) {
    case Phase::Running:
        renewLease(); // stops the run when the job went to another machine meanwhile
        if (m_phase == Phase::Running && !m_jobLost && m_core.panel().running())
            m_core.runTimer().start();
        break;
    case Phase::Concluding:
        conclude();
        break;
    case Phase::Taking:
        scheduleTake(0);
        break;
    case Phase::Idle:
    case Phase::Ended:
        break;
    }
}
