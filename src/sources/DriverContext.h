#pragma once

#include "browser/SlotRole.h"
#include "sources/JobSlot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BrowserSlot;
class RunClock;
class ServiceHosts;

// One record as a driver hands it over; city and keyword come from the job.
struct PointRecord {
    QString title;
    QString phone;
    QString address;
    QString x;
    QString y;
    QString url;
};

// What a driver needs from the run that uses it. The collector core implements it; drivers
// report upward only through it. Everything here runs on the main thread.
class DriverContext {
public:
    virtual ~DriverContext() = default;

    virtual JobSlot& slot(SlotRole role) = 0;
    // The browser window of a slot; null when the run has none.
    virtual BrowserSlot* browser(SlotRole role) const = 0;

    // The slot's job has been completed (the driver moves past it): it counts as finished for
    // the run's progress and is not run again when an interrupted run is continued. Nothing
    // happens when the slot holds no job of the run.
    virtual void jobFinished(SlotRole role) = 0;
    // Takes the oldest queued job of the run; nothing when the queue is empty.
    virtual std::optional<Job> takeQueuedJob() = 0;
    // A job has become current: the grid may have to make room.
    virtual void jobStarted() = 0;
    // The slot's job searches an area holding more places than its service gives: these jobs,
    // the pieces it was cut into, take its place. They join the run, numbered after its last job, are kept in
    // the run store before the job's own finished mark, and run next.
    virtual void splitJob(SlotRole role, QList<Job> quarters) = 0;
    // How the search of a job's area ended, for the run's coverage report.
    enum class AreaEnd { Paged, Split, AtCap };
    virtual void areaSearched(const Job& job, AreaEnd end, qint64 count) = 0;
    // Job completion found the queue empty and every slot finished: the run ends.
    virtual void queueExhausted() = 0;

    // Record intake for a record of this job.
    virtual void offerRecord(const Job& job, const PointRecord& record) = 0;
    // Records kept since the last clear, with those accepted and on their way to the archive
    // (a write that fails ends the run).
    virtual int recordCount() = 0;
    // The run's running flag (the stop button's enabled state). Safe from any thread.
    virtual bool isRunning() const = 0;

    // The run's pace: every interval, pause and time-out of a driver goes through it.
    virtual const RunClock& clock() const = 0;
    virtual const ServiceHosts& hosts() const = 0;
    // Every service key of the settings in its order, trimmed.
    virtual QStringList serviceKeys() const = 0;
    // The keys whose daily quota is known to be used up today (Beijing time).
    virtual QStringList spentServiceKeys() const = 0;
    // The key's daily quota is used up: kept so that it is not used again today, also after a
    // restart.
    virtual void serviceKeySpent(const QString& key) = 0;
    // No service key can be used any more: the run stops with the reason, and the job in hand
    // and every later one stay unfinished for a continuation.
    virtual void serviceKeysExhausted(const QString& reason) = 0;
    // Folder of the script library injected into pages.
    virtual QString scriptFolder() const = 0;

    // The status line of the window.
    virtual void showStatus(const QString& text) = 0;
    // A message box (caption "提示"); the command-line tool prints it.
    virtual void showMessage(const QString& text) = 0;
    virtual void log(const QString& text) = 0;
    // A service request failed or the service answered with an error of its own; the run goes
    // on, and its end tells how many failed and why.
    virtual void requestFailed(const QString& reason) = 0;
};
