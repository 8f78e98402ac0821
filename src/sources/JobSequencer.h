#pragma once

#include <QString>

class DriverContext;
class SourceDriver;
struct Job;

// Moves the primary slot from a finished job to the next queued one, or ends the run when the
// queue is empty and no other slot still works it.
class JobSequencer {
public:
    explicit JobSequencer(DriverContext& context) : m_context(context) {}

    void completePrimaryJob(SourceDriver& driver);

    // Splits a queued job text "city@@@district@@@keyword"; true only for exactly three parts
    // (empty parts kept).
    static bool splitJobText(const QString& text, Job& job);

private:
    DriverContext& m_context;
};
