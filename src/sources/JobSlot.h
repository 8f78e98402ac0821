#pragma once

#include "store/Job.h"

#include <QString>

// Step values every source shares; each driver names its own steps beside these.
namespace SlotStep {
inline constexpr int Loading = -2;   // the page is loading; page steps are ignored
inline constexpr int Begin = 1;      // the job's page is ready: the driver takes its first step
inline constexpr int LibraryMissing = 20; // the page has no script library under the name $j
inline constexpr int Finished = 999; // the queue is empty for this slot
} // namespace SlotStep

// One job slot of a run. The primary slot serves every source; the secondary slot works the
// same queue in the secondary window for the sources that use two windows.
struct JobSlot {
    int step = SlotStep::Loading;
    Job job;
    // Watchdog counters: ticks without a new record title, ticks spent at a step below 1.
    int deadTicks = 0;
    int waitTicks = 0;
    QString lastRowTitle;
    QString lastCheckedRowTitle;
    // Count watchdog memory: the record count and the step at the last check.
    int lastSeenCount = 0;
    int lastWatchStep = 0;
    // Result-page retries of the slot's page; a delivered record resets it.
    int pageRetries = 0;
};
