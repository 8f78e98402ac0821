#pragma once

#include <QString>

// Where a run stands. The window derives its captions and enabled states from it; nothing reads
// a caption back.
enum class RunState {
    Idle,    // no run: a run may start
    Running, // a run goes on; the stop button ends it
};

// How a run ended, reported with the end of the run.
struct RunOutcome {
    enum class Kind {
        Done,    // every job of the run was worked
        Stopped, // stopped (the stop button, a signal) with jobs left
        Failed,  // something the run cannot go on without failed; reason says what
        OutOfKeys, // no service key is usable (spent for today or refused); jobs are left
    };
    Kind kind = Kind::Done;
    QString reason;
};
