/*
 * Scales the program's real durations by a pace and waits for them while events keep flowing.
 */
#include "common/RunClock.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Values outside (0, 1], NaN included, fall back to the real pace.
RunClock::RunClock(double pace) : m_pace(pace > 0.0 && pace <= 1.0 ? pace : 1.0) {}

int RunClock::span(int realMs) const {
    // Example: pace 0.1 turns 250 ms into 25; pace 0.001 turns 300 ms into 0.3, which rounds to 0
    // and is raised to 1.
    return std::max(1, int(std::lround(realMs * m_pace)));
}

void RunClock::pause(int realMs) const {
    // A local event loop keeps timers, signals and page loads running during the wait, so other
    // code may run reentrantly before pause returns.
    QEventLoop loop;
    QTimer::singleShot(span(realMs), &loop, &QEventLoop::quit);
    loop.exec();
}

RunClock RunClock::fromEnvironment() {
    bool ok = false;
    const double pace = qEnvironmentVariable("DOZEVEVAZA_TEST_PACE").toDouble(&ok);
    // An unset or non-numeric variable fails the conversion and gives pace 1; a number outside (0,
    // 1] also ends at 1 through the constructor.
    return ok ? RunClock(pace) : RunClock();
}
