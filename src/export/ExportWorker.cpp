/*
 * Runs one work function on a new QThread with its own shared progress and keeps whatever it
 * throws. When the thread finishes, the thread is joined on the owner's thread and finished() is
 * emitted.
 */
#include "export/ExportWorker.h"

#include <QThread>

ExportWorker::ExportWorker(QObject* parent) : QObject(parent) {}

ExportWorker::~ExportWorker() {
    if (m_thread) {
        m_progress->cancel();
        m_thread->wait();
    }
}

bool ExportWorker::start(Work work) {
    if (m_thread)
        return false;
    m_progress = std::make_shared<ExportProgress>();
    m_failure = nullptr;
    // The thread only writes the failure; it is read after the thread has been joined.
    m_thread.reset(QThread::create([this, work = std::move(work), progress = m_progress] {
        try {
            work(*progress);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }));
    // Queued, so joined runs on this object's thread after the work has ended, where it can wait
    // for the thread and release it.
    connect(m_thread.get(), &QThread::finished, this, &ExportWorker::joined, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void ExportWorker::cancel() {
    m_progress->cancel();
}

void ExportWorker::joined() {
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    emit finished();
}
