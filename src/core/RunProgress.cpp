/*
 * Keeps the active run's job count, its finished count and the time of the last finished job, and
 * turns them into the progress and time-left texts. begin() starts the figures, while
 * jobFinished(), addJobs() and setFigures() move them during the run. Each change emits changed().
 * remainingMs() divides the time to the last finished job by the jobs finished since begin(), so
 * jobs finished before a resumption never set the pace.
 */
#include "core/RunProgress.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

RunProgress::RunProgress(QObject* parent) : QObject(parent) {
    // The clock starts on its first reading, which is begin(); it sits in a shared_ptr so the
    // lambda stays copyable for std::function.
    m_now = [clock = std::make_shared<QElapsedTimer>()] {
        if (!clock->isValid())
            clock->start();
        return clock->elapsed();
    };
}

void RunProgress::begin(int jobCount, int finishedBefore) {
    m_active = true;
    m_jobCount = jobCount;
    m_finished = m_finishedBefore = std::min(finishedBefore, jobCount);
    m_lastFinishMs = 0;
    m_beginMs = m_now();
    emit changed();
}

void RunProgress::jobFinished() {
    if (!m_active)
        return;
    m_finished = std::min(m_finished + 1, m_jobCount);
    m_lastFinishMs = m_now() - m_beginMs;
    emit changed();
}

void RunProgress::addJobs(int count) {
    if (!m_active || count <= 0)
        return;
    m_jobCount += count;
    emit changed();
}

void RunProgress::setFigures(int jobCount, int finished) {
    // Figures arriving before any begin() start the run, so the jobs already finished do not count
    // towards the pace.
    if (!m_active)
        return begin(jobCount, finished);
    m_jobCount = jobCount;
    finished = std::min(finished, jobCount);
    // Only a rise moves the pace mark; a count that stays the same or drops keeps the last finish
    // time.
    if (finished > m_finished)
        m_lastFinishMs = m_now() - m_beginMs;
    m_finished = finished;
    emit changed();
}

void RunProgress::end() {
    if (!m_active)
        return;
    m_active = false;
    emit changed();
}

std::optional<qint64> RunProgress::remainingMs() const {
    const int finishedHere = m_finished - m_finishedBefore;
    if (finishedHere <= 0)
        return std::nullopt;
    // The pace is measured up to the last finished job, so the estimate does not grow while a
    // job is still running.
    const double perJob = double(m_lastFinishMs) / finishedHere;
    // For example, 60000 ms over 3 jobs is 20000 ms a job, and 10 jobs left gives 200000 ms.
    return qint64(perJob * (m_jobCount - m_finished) + 0.5);
}

QString RunProgress::jobsText() const {
    return QStringLiteral("任务 %1/%2").arg(m_finished).arg(m_jobCount);
}

QString RunProgress::remainingText() const {
    const std::optional<qint64> left = remainingMs();
    if (!left)
        return QStringLiteral("剩余时间计算中");
    return QStringLiteral("剩余约 ") + durationText(*left);
}

QString RunProgress::durationText(qint64 ms) {
    // Rounds up, so 1500 ms shows as 2秒 and 3725000 ms shows as 1小时02分.
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("%1小时%2分")
            .arg(seconds / 3600)
            .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
    if (seconds >= 60)
        return QStringLiteral("%1分%2秒")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1秒").arg(seconds);
}
