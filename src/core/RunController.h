#pragma once

#include "core/RunRequest.h"
#include "core/RunState.h"
#include "sources/SourceId.h"

#include <QObject>
#include <QStringList>

#include <functional>

class CollectorCore;
struct StoredRun;

// Turns the main window's input into a collection run and drives it: start, tick, stop,
// clear, and the buttons that open the export, settings and city picker dialogs.
class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(CollectorCore& core);

    // The city picker's checked cities (with province names when withProvince is true).
    void setPickerSelection(std::function<QStringList(bool withProvince)> selection) {
        m_pickerSelection = std::move(selection);
    }

    // Starts a run of the request when no run goes on; the request's source and options become
    // the panel's.
    void start(const RunRequest& request);
    // Jobs of the last run in dwz.db that are not finished; 0 when there is no such run (or
    // its record cannot be read).
    int unfinishedJobCount();
    // Continues the last run with its jobs that are not finished: its source, inputs and
    // filters go back into the panel and the run starts as the start button would. False when
    // there is nothing to continue or the run did not start.
    bool resume();
    // Runs the jobs of a run request handed over from elsewhere (a collection shared with other
    // machines): the request's source, inputs and filters go into the panel, the run's record
    // with these jobs is kept in dwz.db and the run starts as a continued one would. False when
    // the run did not start.
    bool startJobs(const StoredRun& run);
    // Forgets the last run's resume record; the job queue and the records stay as they are.
    void discardUnfinishedRun();
    // The request's cities and keywords by its source's rules, into the run's inputs; false
    // (and the user told why) for too many lines.
    bool readCities(const RunRequest& request);
    bool readKeywords(const RunRequest& request);
    void resetRunItems();
    void runTick();
    void stop();
    // Ends the run because something it cannot go on without failed (the database, the disk):
    // the status says why, the user is told, and runError() keeps the reason until the next start.
    void stopWithError(const QString& reason);
    QString runError() const { return m_runError; }
    // Ends the run because no service key can be used any more (reason says which way): the
    // status says so and how far the run got; unfinished jobs wait for a continuation.
    void stopWithoutKeys(const QString& reason);
    // Asked before the clear button deletes kept records, with the question to show; true goes
    // on. Unset, the records go without a question.
    void setClearConfirmation(std::function<bool(const QString& question)> confirm) {
        m_clearConfirmation = std::move(confirm);
    }
    // Empties the grid and the archive; when the archive holds records the confirmation is
    // asked first, and a no leaves everything as it was.
    void clearRecords();
    static QString clearQuestion(qint64 keptRecords);
    void requestExport();
    void openSettings();
    void openCityPicker();

signals:
    void exportDialogRequested();
    void settingsDialogRequested();
    void cityPickerRequested();
    // A run has ended (stop button, empty queue, or a failure the run cannot go on with).
    void runEnded(const RunOutcome& outcome);
    // A run of a source that works through pages starts and the core has no browser windows:
    // the front end makes them now (connected directly, the run starts after it returns).
    void browsersNeeded();

private:
    bool ensureServiceKey();
    // A stored run's source, inputs and filters into the panel, its cities and keywords into
    // the run's inputs; false when the source needs a key and none can be had.
    bool takeStoredRun(const StoredRun& run, SourceId source);
    void refuseStart();
    void selectSource();
    // Starts the run whose inputs are read: a new one, or the resumed one's unfinished jobs.
    void launch(const RunRequest& request, const StoredRun* resumed);
    void queueJobs(const RunRequest& request);
    void requeue(const StoredRun& resumed);
    void loadStartPage();
    void blankBrowserWindows();
    void end(const QString& status, const RunOutcome& outcome);
    int jobsLeft() const;
    QString stoppedStatus() const;
    void refuseWithError(const QString& reason);
    bool confirmClear();

    CollectorCore& m_core;
    std::function<QStringList(bool)> m_pickerSelection;
    std::function<bool(const QString&)> m_clearConfirmation;
    bool m_loadsStartPage = false;
    bool m_inTick = false;
    bool m_makingBrowsers = false;
    QString m_runError;
};
