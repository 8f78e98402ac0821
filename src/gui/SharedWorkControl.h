#pragma once

#include "core/SharedWorker.h"

#include <QObject>
#include <QString>

#include <memory>

class CollectorCore;
class RunProgressView;

// The window's part in a collection shared with other machines: joining starts this machine's
// worker on the address of the settings; while it works the grid shows what this machine
// keeps, the progress bar follows the collection's figures and the status line tells the
// worker's jobs; stopping gives the job in hand back.
class SharedWorkControl : public QObject {
    Q_OBJECT
public:
    SharedWorkControl(CollectorCore& core, RunProgressView& progressView);
    ~SharedWorkControl() override;

    bool working() const { return m_worker != nullptr; }
    // Starts the worker; false (and the user told why) when there is no address, a run goes on,
    // or the collection cannot be opened.
    bool join();
    void stop();

signals:
    // The worker started or ended.
    void workingChanged();

private:
    void showDetail(const QString& text);
    void workerFinished(SharedWorker::Ending ending, const QString& reason);

    CollectorCore& m_core;
    RunProgressView& m_progressView;
    std::unique_ptr<SharedWorker> m_worker;
};
