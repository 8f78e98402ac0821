/*
 * Drives the Mapbar site in the primary browser by step. At Loading or below a tick loads the
 * job's search page and moves to SearchLoading. From SearchLoading to ListShowing each tick hands
 * over the showing list and clicks the next-page link, and at NextPageOnly it only clicks on.
 * afterBlankPage puts the slot at BlankForNewJob once the blank page has loaded.
 */
#include "sources/mapbar/MapbarDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptText.h"
#include "net/ServiceHosts.h"
#include "sources/DriverContext.h"

const SourceTraits& MapbarDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Mapbar,
                                         .tickIntervalMs = 1000,
                                         .expandsDistricts = true,
                                         .cityInput = SourceTraits::CityInput::CityName};
    return traits;
}

QString MapbarDriver::searchAddress(const QString& siteBase, const Job& job) {
    const QString words = job.district.isEmpty() ? job.keyword : job.district + job.keyword;
    return siteBase + QStringLiteral("/search/") + QStringLiteral("#c=") + job.city +
           QStringLiteral("&k=") + words + QStringLiteral("&pn=1&rn=10&wf=ls");
}

QString MapbarDriver::harvestScript() {
    return QStringLiteral(
        "$(\"#olResult li\").each( function(){ var t=$(this).find(\"h2 a\")[0];var "
        "a=$(this).find(\"p\").last().prev().prev();var p=$(this).find(\"p\").last().prev(); var "
        "s=$(this).find(\"h2 a\")[1];var title=\"\";var addr=\"\";var phone=\"\";var "
        "src=\"\";if(t){title=t.innerText;};  if(p){phone=p.text()};  if(a){addr=a.text()}; "
        "if(s){src=s.href};app.setDataRow(title,phone,addr,src,\"\",\"\");}); ");
}

QString MapbarDriver::nextPageScript() {
    // A click sets ListShowing, keeping the tick in its harvest range. Without a ">" link the step
    // stays as it was, so a last page is harvested again on each tick until the watchdog acts.
    return QStringLiteral(" $(\"div#pnBar a\").each(function(){if(this.innerText==\">\"){ "
                          "this.click(); ") +
           updateStepCall(ListShowing) + QStringLiteral(" return false;}}); ");
}

void MapbarDriver::afterBlankPage() {
    primarySlot().step = BlankForNewJob;
}

void MapbarDriver::tick() {
    JobSlot& slot = primarySlot();
    m_context.log(slot.job.city + slot.job.district + QStringLiteral("tuba step:") +
                  QString::number(slot.step));
    BrowserSlot* browser = m_context.browser(SlotRole::Primary);
    // Without a primary window nothing runs, not even the watchdog.
    if (!browser)
        return;
    if (slot.step <= SlotStep::Loading) {
        const QString address =
            searchAddress(m_context.hosts().base(QStringLiteral("mapbar")), slot.job);
        m_context.log(QStringLiteral("loading url:") + address);
        browser->loadAddress(address);
        // Returns before the watchdog, so the watchdog does not run on the load tick.
        slot.step = SearchLoading;
        return;
    }
    titleWatchdogFired(DeadLimit);
    // The harvest is queued before the click, so the list read is the one showing now.
    if (slot.step >= SearchLoading && slot.step <= ListShowing) {
        browser->executeScript(harvestScript());
        browser->executeScript(nextPageScript());
    }
    if (slot.step == NextPageOnly)
        browser->executeScript(nextPageScript());
}
