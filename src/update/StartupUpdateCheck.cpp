/*
 * Runs the start-up update check off the owner's thread. A single-shot timer calls runWorker,
 * which starts a thread that fetches and compares the manifest. A newer version is posted back as
 * a queued call that emits the signal on this object's thread. The destructor raises the shared
 * abort flag, which both ends the fetch and suppresses the report, and then joins the thread.
 */
#include "update/StartupUpdateCheck.h"

#include "update/UpdateCheck.h"

#include <QThread>

StartupUpdateCheck::StartupUpdateCheck(QString manifestUrl, QString currentVersion, QObject* parent)
    : QObject(parent), m_manifestUrl(std::move(manifestUrl)),
      m_currentVersion(std::move(currentVersion)) {
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &StartupUpdateCheck::runWorker);
}

StartupUpdateCheck::~StartupUpdateCheck() {
    // Raised before the wait so that a running fetch ends early instead of holding the destructor
    // for a whole request.
    m_abort = true;
    if (m_worker)
        m_worker->wait();
}

bool StartupUpdateCheck::start(int delayMs) {
    if (!editionChecksForUpdates())
        return false;
    m_delay.start(delayMs);
    return true;
}

void StartupUpdateCheck::runWorker() {
    m_worker.reset(QThread::create([this] {
        const UpdateCheckResult result = checkForUpdate(m_manifestUrl, m_currentVersion, &m_abort);
        if (result.newer && !m_abort) {
            // Queued to this object: dropped if it is gone before the main thread gets to it.
            QMetaObject::invokeMethod(
                this,
                [this, message = result.updateMsg] {
                    emit newerVersionPublished(m_manifestUrl, message);
                },
                Qt::QueuedConnection);
        }
        // Set on every path, including a failed or aborted fetch, so finished() only says that the
        // worker is done.
        m_finished = true;
    }));
    m_worker->start();
}
