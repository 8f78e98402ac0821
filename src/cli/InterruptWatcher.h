#pragma once

#include <QObject>

class QSocketNotifier;

// Turns Ctrl-C (SIGINT), SIGTERM and SIGHUP (terminal closed) into a signal on the main thread.
// The handler only writes the signal's number to a pipe; a socket notifier reads it inside the
// event loop, where stopping a run is safe.
// One instance at a time; the default handling comes back when it is destroyed.
class InterruptWatcher : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    // signalNumber: SIGINT, SIGTERM or SIGHUP, the first one received.
    void interrupted(int signalNumber);

private:
    void drain();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
