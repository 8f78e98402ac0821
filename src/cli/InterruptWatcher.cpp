/*
 * Uses a self-pipe. The signal handler only writes one byte to a non-blocking pipe whose write end
 * is kept in an atomic global. A QSocketNotifier on the read end calls drain() inside the event
 * loop, and drain() emits interrupted. The destructor restores default handling before it clears
 * the global and closes the pipe.
 */
#include "cli/InterruptWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> g_writeEnd{-1};

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signalNumber) {
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const char byte = char(signalNumber);
        // Nothing useful can be done about a full pipe: one pending byte is enough anyway.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

} // namespace

InterruptWatcher::InterruptWatcher(QObject* parent) : QObject(parent) {
    // If the pipe cannot be made, no handler is installed and isInstalled() stays false.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd.store(m_pipe[1]);
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::drain);
    struct sigaction action {};
    action.sa_handler = &onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kWatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

InterruptWatcher::~InterruptWatcher() {
    if (m_pipe[0] < 0)
        return;
    for (const int signalNumber : kWatchedSignals)
        ::signal(signalNumber, SIG_DFL);
    g_writeEnd.store(-1);
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void InterruptWatcher::drain() {
    char bytes[16];
    int first = 0;
    // Reads until the non-blocking pipe is empty, so several signals in a row give one emission
    // carrying the first signal's number.
    for (ssize_t n; (n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0;)
        if (first == 0)
            first = bytes[0];
    if (first != 0)
        emit interrupted(first);
}
