#pragma once

#include "export/ExportProgress.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

class QThread;

// Runs one piece of export work at a time on a thread of its own, so the window that started it
// stays responsive; finished() comes on the thread this object lives in. Going away while work
// runs cancels it and waits for it to end.
class ExportWorker : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(ExportProgress&)>;

    explicit ExportWorker(QObject* parent = nullptr);
    ~ExportWorker() override;

    // Starts work with a fresh progress; refused (false) while other work runs.
    bool start(Work work);
    bool isRunning() const { return m_thread != nullptr; }
    // Asks the running work to stop at its next progress step.
    void cancel();
    // The progress of the running or last work.
    const ExportProgress& progress() const { return *m_progress; }
    // What the last work threw (ExportCancelled after a cancel), or null when it returned.
    std::exception_ptr failure() const { return m_failure; }

signals:
    void finished();

private:
    void joined();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<ExportProgress> m_progress = std::make_shared<ExportProgress>();
    std::exception_ptr m_failure;
};
