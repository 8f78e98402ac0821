#pragma once

#include "browser/BrowserEventReceiver.h"
#include "sources/PageMessageRules.h"
#include "sources/SourceId.h"
#include "sources/SourceTraits.h"

#include <map>
#include <memory>

class DriverContext;
class SourceDriver;

// The source a run works with: its driver (made through the registry on first use and kept
// for the program's life), its traits, and the routing of the windows' page events to it.
class ActiveSource : public BrowserEventReceiver {
public:
    explicit ActiveSource(DriverContext& context);
    ~ActiveSource() override;

    SourceId id() const { return m_id; }
    void select(SourceId id);
    const SourceTraits& traits() const;
    // The driver of the selected source; null when this build has none.
    SourceDriver* driver();
    // A driver of any source this build has (made on first use).
    SourceDriver* driverOf(SourceId id);

    void tick();

    void frameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey) override;
    void pageMessage(SlotRole window, const QString& name, const QStringList& args) override;
    void resourceLoaded(SlotRole window, const QString& address) override;
    // Counted as a failed request of the run, like the failures the HTTP-paged drivers report.
    void pageFailed(SlotRole window, const PageFailure& failure) override;

    // The reason a page failure is counted under; equal failures give equal texts.
    static QString failureReason(const PageFailure& failure);

    PageMessageRules& pageRules() { return m_pageRules; }

    // Waits for the workers of every driver (shutdown).
    void stopDrivers();

private:
    DriverContext& m_context;
    // Until a run selects a source the Baidu source is selected, as the window starts.
    SourceId m_id = SourceId::Baidu;
    std::map<SourceId, std::unique_ptr<SourceDriver>> m_drivers;
    PageMessageRules m_pageRules;
};
