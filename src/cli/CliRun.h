#pragma once

#include "cli/CliOptions.h"
#include "core/RunRequest.h"
#include "core/RunState.h"

// Exit codes of the command-line tool.
namespace CliExit {
inline constexpr int Done = 0;
inline constexpr int Failed = 1;         // the export, the run's database or its own folder failed
inline constexpr int Refused = 2;        // bad options, or the start was refused
inline constexpr int RequestsFailed = 3; // nothing collected, and service requests failed
// No service key was usable any more (every one spent for today, or refused): the run stopped
// with jobs left, which --resume takes later; what was collected is exported.
inline constexpr int OutOfKeys = 4;
inline constexpr int Interrupted = 130;  // Ctrl-C: the run was stopped and exported
// SIGINT, SIGTERM, SIGHUP: the run was stopped and exported; 128 + the signal's number.
inline constexpr int forSignal(int signalNumber) {
    return 128 + signalNumber;
}
} // namespace CliExit

class AppSettings;
class CliWorkspace;
class InterruptWatcher;
class CollectorCore;

// One collection run from the command line over the same core as the window: the options fill
// the window's controls, the start button's rules decide, the run goes until it ends by itself
// or Ctrl-C stops it like the stop button, and then the collected records are exported.
class CliRun {
public:
    explicit CliRun(const CliOptions& options) : m_options(options) {}

    // Needs a running application object; returns the exit code.
    int exec();

private:
    // Checks that need the file system, made before a long run rather than after it.
    bool checkFiles() const;
    // The run the options ask for.
    RunRequest runRequest() const;
    // --resume: false (and says why) when the workspace holds no unfinished run.
    bool prepareResume(CollectorCore& core, AppSettings& settings) const;
    void startRun(CollectorCore& core) const;
    // Starts the run with windows that load nothing and stops it before the first tick; false
    // when the start was refused.
    bool startWithoutPages(CollectorCore& core) const;
    int dryRun(CollectorCore& core) const;
    // --shared URL --plan: the run's request and jobs into the shared collection.
    int planShared(CollectorCore& core) const;
    int collect(CollectorCore& core, InterruptWatcher& interrupts, CliWorkspace& workspace);
    // The exit code of a run that has ended, before its export; recordsBefore: the count when
    // it started; ending: how the run ended.
    int runOutcome(CollectorCore& core, int recordsBefore, const RunOutcome& ending) const;
    int exportAgain() const;

    CliOptions m_options;
    int m_signal = 0; // the first stop signal received; 0 for none
};
