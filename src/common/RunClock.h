#pragma once

// The pace of a run. Every interval, pause and time-out of a run is one of the program's own
// spans (its real pace) taken through the run's clock. The program runs at pace 1; tests and
// simulator runs choose a faster pace, and the run then takes the same steps in the same order,
// only sooner.
class RunClock {
public:
    RunClock() = default;
    // 1 is the real pace, 0.1 ten times as fast; values outside (0, 1] give the real pace.
    explicit RunClock(double pace);

    double pace() const { return m_pace; }
    // A span of the real pace at this clock's pace, in milliseconds; never below 1.
    int span(int realMs) const;
    // Runs the event loop for span(realMs), so events such as page loads arrive meanwhile.
    void pause(int realMs) const;

    // The pace a test asks of a program through the environment variable DOZEVEVAZA_TEST_PACE
    // (not an option users see); the real pace when it is unset or not a pace.
    static RunClock fromEnvironment();

private:
    double m_pace = 1.0;
};
