#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// How far the active run is: its jobs, how many of them are finished, and an estimate of the
// time left from the pace of the jobs finished since the run (or its resumption) began. The
// window and the command-line tool show these figures; changed() tells them when they move.
class RunProgress : public QObject {
    Q_OBJECT
public:
    explicit RunProgress(QObject* parent = nullptr);

    // Milliseconds from some fixed point; a monotonic clock unless a test sets its own.
    using TimeSource = std::function<qint64()>;
    void setTimeSource(TimeSource now) { m_now = std::move(now); }

    // A run of jobCount jobs begins; finishedBefore of them were finished by an earlier part of
    // the same run (a resumed run), and they do not count towards the pace.
    void begin(int jobCount, int finishedBefore = 0);
    void jobFinished();
    // Jobs that joined the run while it runs (a split area's quarters).
    void addJobs(int count);
    // Figures counted elsewhere (a collection shared with other machines): its jobs and how
    // many of them are finished now; the pace is that of the jobs finished since begin().
    void setFigures(int jobCount, int finished);
    // The run has ended.
    void end();

    bool active() const { return m_active; }
    int jobCount() const { return m_jobCount; }
    int finishedCount() const { return m_finished; }
    // Milliseconds left at the pace so far; none before a job has finished in this part.
    std::optional<qint64> remainingMs() const;

    // "任务 12/340".
    QString jobsText() const;
    // "剩余约 3分20秒", or "剩余时间计算中" while there is no pace yet.
    QString remainingText() const;
    // A duration as the texts show it: "1小时02分", "3分20秒", "45秒".
    static QString durationText(qint64 ms);

signals:
    void changed();

private:
    bool m_active = false;
    int m_jobCount = 0;
    int m_finished = 0;
    int m_finishedBefore = 0;
    TimeSource m_now;
    qint64 m_beginMs = 0;
    qint64 m_lastFinishMs = 0; // since the beginning
};
