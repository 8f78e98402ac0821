#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

// The check shortly after start: waits, fetches and compares the manifest on a worker thread
// and reports a newer version on the owner's thread. It stays silent on any failure. The worker
// is aborted and joined when this object goes.
class StartupUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1200;

    StartupUpdateCheck(QString manifestUrl, QString currentVersion, QObject* parent = nullptr);
    ~StartupUpdateCheck() override;

    // Starts the delayed check when this build's edition looks for updates; false (and no
    // request at all) otherwise.
    bool start(int delayMs = kDelayMs);
    // True once the worker has finished, whatever it found.
    bool finished() const { return m_finished; }

signals:
    void newerVersionPublished(const QString& manifestUrl, const QString& message);

private:
    void runWorker();

    QString m_manifestUrl;
    QString m_currentVersion;
    QTimer m_delay;
    std::unique_ptr<QThread> m_worker;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_finished{false};
};
