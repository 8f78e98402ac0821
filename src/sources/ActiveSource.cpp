/*
 * Keeps the selected source id and a map of drivers, one per source, each created through the
 * registry on first request and kept until this object is destroyed. select only changes the id,
 * so switching back to a source reuses its driver. Browser events are passed to the selected
 * source's driver, and page failures during a run become failed requests with a reason text.
 */
#include "sources/ActiveSource.h"

#include "sources/DriverContext.h"
#include "sources/JsonAnswer.h"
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
    // If the registry returns null, nothing is stored, so later calls try creating it again and
    // return null again.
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
    // Only the primary window's load end is logged, but either window's raises the step.
    if (window == SlotRole::Primary)
        m_context.log(QStringLiteral("Chromium1LoadEnd1"));
    JobSlot& primary = m_context.slot(SlotRole::Primary);
    // The step climbs by one per load end and stops at Begin, so further loads leave it at Begin;
    // the driver is told after the step has moved.
    if (primary.step < SlotStep::Begin)
        ++primary.step;
    if (SourceDriver* d = driver())
        d->onFrameLoaded(window, browser, frameKey);
}

void ActiveSource::pageMessage(SlotRole window, const QString& name, const QStringList& args) {
    // The rules receive the driver of the selected source, which may be null.
    m_pageRules.handle(window, name, args, driver());
}

void ActiveSource::resourceLoaded(SlotRole window, const QString& address) {
    if (SourceDriver* d = driver())
        d->onResourceLoaded(window, address);
}

void ActiveSource::pageFailed(SlotRole /*window*/, const PageFailure& failure) {
    // Failures outside a run are dropped without being logged.
    if (!m_context.isRunning())
        return;
    m_context.log(QStringLiteral("page failure: ") + failure.address);
    m_context.requestFailed(failureReason(failure));
}

QString ActiveSource::failureReason(const PageFailure& failure) {
    // Checks go in order: a script failure wins over every other field, then a bad certificate,
    // then an unreadable answer, an HTTP status of 400 or more, a page-load error text, and
    // finally the plain network text. Only page-load failures get the prefix: a page load with
    // status 404 gives 页面加载失败：服务器返回 HTTP 404.
    if (failure.kind == PageFailure::Kind::Script)
        return QStringLiteral("页面脚本加载失败");
    if (failure.certificate)
        return QStringLiteral("证书无效：") + failure.error;
    QString reason;
    if (failure.unreadable)
        reason = JsonAnswer::unreadableReason();
    else if (failure.httpStatus >= 400)
        reason = QStringLiteral("服务器返回 HTTP %1").arg(failure.httpStatus);
    else if (failure.kind == PageFailure::Kind::PageLoad && !failure.error.isEmpty())
        reason = QStringLiteral("网络连接失败（%1）").arg(failure.error);
    else
        reason = QStringLiteral("网络连接失败");
    return failure.kind == PageFailure::Kind::PageLoad ? QStringLiteral("页面加载失败：") + reason
                                                       : reason;
}

void ActiveSource::stopDrivers() {
    // Blocks on each driver created so far; sources whose drivers were never requested are not
    // touched.
    for (auto& [id, driver] : m_drivers)
        driver->waitForWorkers();
}
