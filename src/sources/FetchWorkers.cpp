#include "sources/FetchWorkers.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

void FetchWorkers::start(std::function<void()> work) {
    reapFinished();
    QMutexLocker lock(&m_mutex);
    Worker& worker = m_workers.emplace_back();
    ++m_running;
    worker.thread = std::thread([this, &worker, work = std::move(work)] {
        work();
        // Marked done before the count drops, so a waiter that sees zero can join every worker.
        worker.done = true;
        --m_running;
    });
}

void FetchWorkers::reapFinished() {
    QMutexLocker lock(&m_mutex);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void FetchWorkers::stopAndWait(bool abort) {
    if (abort)
        m_abort = true;
    // A worker may be blocked in a hand-over to this thread; serve it until all are done.
    while (m_running.load() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    reapFinished();
}

void FetchWorkers::runOnMainThread(std::function<void()> fn) {
    QMetaObject::invokeMethod(&m_mainThreadAnchor, std::move(fn), Qt::BlockingQueuedConnection);
}
