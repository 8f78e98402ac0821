#pragma once

#include "browser/SlotRole.h"

#include <QString>

class DriverContext;
class SourceDriver;

// Moves the primary slot from a finished job to the next queued one, or ends the run when the
// queue is empty and no other slot still works it.
class JobSequencer {
public:
    explicit JobSequencer(DriverContext& context) : m_context(context) {}

    void completePrimaryJob(SourceDriver& driver);
    // A page that has not finished loading (or is still waiting in a script for an answer) when
    // its slot's job ends (a service that never answers) is a failed request of the run, as a
    // page request that timed out is; the next load would cut it off without a word.
    void countPageStillLoading(SlotRole role);

private:
    DriverContext& m_context;
};
