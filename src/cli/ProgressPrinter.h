#pragma once

#include <QObject>
#include <QString>

class ControlPanelState;
class RunProgress;

// Mirrors what the main window would show while a run goes: each new status line and each new
// record count becomes one line on stderr, and so does each finished job with the run's job
// figures and the estimated time left. On a terminal the job figures are one line that is
// rewritten in place, below the other lines.
class ProgressPrinter : public QObject {
    Q_OBJECT
public:
    ProgressPrinter(ControlPanelState& panel, RunProgress& progress, QObject* parent = nullptr);

    // Prints whatever changed since the last call.
    void printChanges();
    // Ends the rewritten line, so what follows starts on a line of its own.
    void finish();

private:
    void printLine(const QString& line);
    void printProgress();
    QString progressText() const;

    ControlPanelState& m_panel;
    RunProgress& m_progress;
    const bool m_terminal;
    bool m_progressShown = false; // a rewritten progress line is on the screen
    int m_printedFinished = 0;
    QString m_status;
    QString m_detailStatus;
    QString m_count;
};
