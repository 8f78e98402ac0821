#include "sources/ActiveSource.h"

#include "sources/DriverContext.h"
#include "sources/SourceDriver.h"
#include "sources/SourceRegistry.h"

ActiveSource::ActiveSource(DriverContext& context) : m_context(context), m_pageRules(context) {}

ActiveSource::~ActiveSource() = default;

void ActiveSource::select(SourceId id) {
    m_id = id;
}

const SourceTraits& ActiveSource::traits() const {
    return SourceRegistry::traits(m_id);
}

SourceDriver* ActiveSource::driver() {
    return driverOf(m_id);
}

SourceDriver* ActiveSource::driverOf(SourceId id) {
    auto it = m_drivers.find(id);
    if (it == m_drivers.end()) {
        std::unique_ptr<SourceDriver> made = SourceRegistry::create(id, m_context);
        if (!made)
            return nullptr;
        it = m_drivers.emplace(id, std::move(made)).first;
    }
    return it->second.get();
}

void ActiveSource::tick() {
    if (SourceDriver* d = driver())
        d->tick();
}

// Load ends of either window raise the primary slot's step until the page is ready.
void ActiveSource::frameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey) {
    if (window == SlotRole::Primary)
        m_context.log(QStringLiteral("Chromium1LoadEnd1"));
    JobSlot& primary = m_context.slot(SlotRole::Primary);
    if (primary.step < 1)
        ++primary.step;
    if (SourceDriver* d = driver())
        d->onFrameLoaded(window, browser, frameKey);
}

void ActiveSource::pageMessage(SlotRole window, const QString& name, const QStringList& args) {
    m_pageRules.handle(window, name, args, driver());
}

void ActiveSource::resourceLoaded(SlotRole window, const QString& address) {
    if (SourceDriver* d = driver())
        d->onResourceLoaded(window, address);
}

void ActiveSource::stopDrivers() {
    for (auto& [id, driver] : m_drivers)
        driver->waitForWorkers();
}
