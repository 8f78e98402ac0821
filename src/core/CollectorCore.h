#pragma once

#include "common/RunClock.h"
#include "core/AreaCoverageTally.h"
#include "core/ControlPanelState.h"
#include "core/RequestFailureTally.h"
#include "core/RunInputs.h"
#include "core/RunProgress.h"
#include "net/ServiceHosts.h"
#include "sources/DriverContext.h"
#include "sources/JobSlot.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class ActiveSource;
class AppSettings;
class RecordArchive;
class RecordGridModel;
class RecordIntake;
class RunStore;
class RunController;

// The GUI-free hub of the program: the run's inputs, slots and status, the collected records,
// the queue database, the run timer and the active source. The window and the command-line
// tool are both thin front ends over one instance; the drivers see it as their context.
class CollectorCore : public QObject, public DriverContext {
    Q_OBJECT
public:
    struct Paths {
        QString workingFolder; // must hold dwz.db; "app", "libs" and "cache" live below it
        QString databaseFile;  // dwz.db beside the executable
        QString dataFolder;    // per-user folder holding cityarea.txt
    };

    CollectorCore(const Paths& paths, AppSettings& settings, QObject* parent = nullptr);
    ~CollectorCore() override;

    ControlPanelState& panel() { return m_panel; }
    RunInputs& inputs() { return m_inputs; }
    AppSettings& settings() { return m_settings; }
    RecordGridModel& records() { return *m_records; }
    RecordArchive& archive() { return *m_archive; }
    RecordIntake& intake() { return *m_intake; }
    RunController& control() { return *m_control; }
    ActiveSource& source() { return *m_source; }
    QTimer& runTimer() { return m_runTimer; }
    RequestFailureTally& requestFailures() { return m_requestFailures; }
    RunProgress& progress() { return m_progress; }
    AreaCoverageTally& areaCoverage() { return m_areaCoverage; }
    RunStore& store() { return *m_store; }

    // The run's queued jobs, taken oldest first; each carries its number in the run, and is
    // marked finished in the run store when the slot that took it completes it.
    void queueJobs(QList<Job> jobs);
    const std::deque<Job>& queuedJobs() const { return m_queue; }
    // Advances the run's progress by the finished marks the store has committed since the last
    // call; the run's end calls it after the last writes.
    void countFinishedJobs();

    const Paths& paths() const { return m_paths; }
    QString cityAreaFile() const;

    void setHosts(const ServiceHosts& hosts) { m_hosts = hosts; }

    // The two hidden browser windows; null until they exist (the CLI may run without them).
    // The core receives their page events while they are set.
    void setBrowsers(BrowserSlot* primary, BrowserSlot* secondary);

    // The run's pace; the program runs at the real pace, tests at a faster one.
    void setClock(const RunClock& clock) { m_clock = clock; }

    void setLogSink(std::function<void(const QString&)> sink) { m_logSink = std::move(sink); }

    // DriverContext
    JobSlot& slot(SlotRole role) override;
    BrowserSlot* browser(SlotRole role) const override;
    void jobFinished(SlotRole role) override;
    std::optional<Job> takeQueuedJob() override;
    void splitJob(SlotRole role, QList<Job> quarters) override;
    void areaSearched(const Job& job, AreaEnd end, qint64 count) override;
    void jobStarted() override;
    void queueExhausted() override;
    void offerRecord(const Job& job, const PointRecord& record) override;
    int recordCount() override;
    bool isRunning() const override { return m_panel.running(); }
    const RunClock& clock() const override { return m_clock; }
    const ServiceHosts& hosts() const override { return m_hosts; }
    QStringList serviceKeys() const override;
    QStringList spentServiceKeys() const override;
    void serviceKeySpent(const QString& key) override;
    void serviceKeysExhausted(const QString& reason) override;
    QString scriptFolder() const override;
    void showStatus(const QString& text) override;
    void showMessage(const QString& text) override;
    void log(const QString& text) override;
    void requestFailed(const QString& reason) override;

signals:
    // A user message to show modally (caption "提示"); the CLI prints it.
    void messageRequested(const QString& msg);

private:
    Paths m_paths;
    AppSettings& m_settings;
    ServiceHosts m_hosts;
    ControlPanelState m_panel;
    RunInputs m_inputs;
    RequestFailureTally m_requestFailures;
    RunProgress m_progress;
    AreaCoverageTally m_areaCoverage;
    std::deque<Job> m_queue;
    JobSlot m_primarySlot;
    JobSlot m_secondarySlot;
    QTimer m_runTimer;
    RunClock m_clock;
    BrowserSlot* m_primary = nullptr;
    BrowserSlot* m_secondary = nullptr;
    std::function<void(const QString&)> m_logSink;
    std::unique_ptr<RunStore> m_store;
    std::unique_ptr<RecordGridModel> m_records;
    std::unique_ptr<RecordArchive> m_archive;
    std::unique_ptr<RecordIntake> m_intake;
    std::unique_ptr<ActiveSource> m_source;
    std::unique_ptr<RunController> m_control;
};
