#pragma once

#include "browser/BrowserWindows.h"
#include "browser/EventLoopWait.h"
#include "support/SimRun.h"

#include <functional>

// A run against the simulator in the real hidden browser windows, with the script library in
// the working folder. The pace leaves each page's answer time to arrive before the next tick
// acts on it.
struct SimBrowserRun : SimRun {
    explicit SimBrowserRun(double pace, const QString& world = QStringLiteral("sample"))
        : SimRun(QStringLiteral("none"), world) {
        setPace(pace);
        writeScriptLibrary();
    }

    // Presses start and runs the event loop until the run has ended by itself; `each` is called
    // every few milliseconds meanwhile (to watch the slots).
    bool runInBrowser(SourceId source, const QString& cities, const QString& keywords,
                      const std::function<void()>& each = {}, int timeoutMs = 300000) {
        start(source, cities, keywords);
        return waitUntil(
            [&] {
                if (each)
                    each();
                return !core().panel().running();
            },
            timeoutMs);
    }

    // Runs like runInBrowser and notes every job each slot worked on ("city district"), in order.
    bool runWatchingSlots(SourceId source, const QString& cities, const QString& keywords) {
        const auto note = [](QStringList& jobs, const Job& job) {
            const QString text = QString(job.city + u' ' + job.district).trimmed();
            if (!job.city.isEmpty() && (jobs.isEmpty() || jobs.last() != text))
                jobs << text;
        };
        return runInBrowser(source, cities, keywords, [&] {
            note(primaryJobs, primarySlot().job);
            note(secondaryJobs, secondarySlot().job);
        });
    }

    QStringList primaryJobs;
    QStringList secondaryJobs;
    BrowserWindows windows{core()};
};
