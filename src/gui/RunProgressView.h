#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class RunProgress;

// The run's job progress beside the status line: a bar reading "任务 12/340" and the estimated
// time left. Shown only while a run is active; the figures and texts come from RunProgress.
class RunProgressView : public QWidget {
    Q_OBJECT
public:
    explicit RunProgressView(RunProgress& progress, QWidget* parent = nullptr);
    // Shows another run's figures from now on: a shared collection's while the window works
    // for it.
    void follow(RunProgress& progress);

    QProgressBar* bar = nullptr;
    QLabel* remainingLabel = nullptr;

private:
    void refresh();

    RunProgress* m_progress;
};
