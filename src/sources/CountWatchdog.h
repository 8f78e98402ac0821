#pragma once

struct JobSlot;

// Finds a job whose record count stopped growing (Amap, Tianditu).
namespace CountWatchdog {

// One tick against the count and step of the last check; true when the job is dead (the dead
// counter is then back at 0). The caller stores the new count and step afterwards.
bool tick(JobSlot& slot, int recordCount, int limit, bool requireStableStep);

} // namespace CountWatchdog
