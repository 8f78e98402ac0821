/*
 * Drives the 360 map site in two browser windows at once, each slot with its own job and step. A
 * tick of either slot types its job into the search box at step 0 or 1. The search script itself
 * moves the step to 3, where later ticks hand over the result items and click on to the next page.
 * Only the primary slot runs the index-page script at step 4, and only the secondary slot ends a
 * job whose city is empty. cleanRecord passes each record's title and address through
 * Map360RecordCleaning.
 */
#include "sources/map360/Map360Driver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptText.h"
#include "net/ServiceHosts.h"
#include "sources/DriverContext.h"
#include "sources/TitleWatchdog.h"
#include "sources/map360/Map360RecordCleaning.h"

const SourceTraits& Map360Driver::sourceTraits() {
    static constexpr SourceTraits traits{
        .id = SourceId::Map360, .tickIntervalMs = 1800, .expandsDistricts = true, .slotCount = 2};
    return traits;
}

QString Map360Driver::startPageAddress() const {
    return m_context.hosts().base(QStringLiteral("map360")) + QStringLiteral("/old");
}

void Map360Driver::cleanRecord(QString& title, QString& address) const {
    Map360RecordCleaning::clean(title, address);
}

// The job goes in as escaped string content, so a quote in it cannot break the script.
QString Map360Driver::searchScript(const Job& job) {
    // The same script sets ResultsShowing, so the next tick harvests whatever list the click
    // produced.
    return QStringLiteral("$(\"#keywordTxt\").val(\"") + jsStringContent(job.searchText()) +
           QStringLiteral("\"); $(\"#searchButton\").click(); ") + updateStepCall(ResultsShowing);
}

QString Map360Driver::harvestScript() {
    // A missing title, phone or address element leaves that field empty, and the last three
    // setDataRow fields are always empty here.
    return QStringLiteral(
        "$(\"div.list_item_details\").each( function(){ var "
        "t=$(this).find(\"h4[class='list_item_title']\")[0];var "
        "a=$(this).find(\"p[class^='list_item_address']\")[0];var "
        "p=$(this).find(\"p[class^='poi_address']\")[0];var title=\"\";var addr=\"\";var "
        "phone=\"\";if(t){title=t.innerText};  if(p){phone=p.innerText};  "
        "if(a){addr=a.innerText}; app.setDataRow(title,phone,addr,\"\",\"\",\"\");});  ");
}

QString Map360Driver::nextPageScript() {
    // Expands the full point list, then clicks only the first link whose text is "下一页". The step
    // is not changed, so the slot keeps harvesting and clicking on later ticks.
    return QStringLiteral("$(\"div.show-all-poi\").click();") +
           QStringLiteral(" $(\"div[class='list_page'] a\").each(") +
           QStringLiteral("function(){") +
           QStringLiteral("if(this.innerText==\"下一页\"){ this.click(); return false;}") +
           QStringLiteral("});");
}

QString Map360Driver::indexPageScript() {
    // The same expand-and-click over the index pagination, but a click also sets ResultsShowing so
    // harvesting resumes. Without such a link the step stays at IndexPage.
    return QStringLiteral("$(\"div.show-all-poi\").click();") +
           QStringLiteral(" $(\"div[class^='index-pagination'] a\").each(") +
           QStringLiteral("function(){") +
           QStringLiteral("if(this.innerText==\"下一页\"){ this.click(); ") +
           updateStepCall(ResultsShowing) + QStringLiteral(" return false;}") +
           QStringLiteral("});");
}

void Map360Driver::workOnPage(const JobSlot& slot, BrowserSlot& browser) {
    if (slot.step == PageReady || slot.step == Search)
        browser.executeScript(searchScript(slot.job));
    if (slot.step == ResultsShowing) {
        browser.executeScript(harvestScript());
        browser.executeScript(nextPageScript());
    }
}

void Map360Driver::tickPrimary() {
    const JobSlot& primary = primarySlot();
    m_context.log(QStringLiteral("step:") + QString::number(primary.step));
    // primary is a reference to the slot, so if the watchdog changes its job or step, the rest of
    // this tick acts on the new values.
    titleWatchdogFired(DeadLimit);
    BrowserSlot& browser = browserOf(SlotRole::Primary);
    workOnPage(primary, browser);
    if (primary.step == IndexPage)
        browser.executeScript(indexPageScript());
}

void Map360Driver::tickSecondary() {
    JobSlot& secondary = slot(SlotRole::Secondary);
    m_context.log(QStringLiteral("step9:") + QString::number(secondary.step));
    // An empty city ends the secondary job before the watchdog or any script runs.
    if (secondary.job.city.isEmpty()) {
        completeSecondaryJob();
        return;
    }
    // Unlike the empty-city case, the tick goes on after completing the job, and the slot's step
    // and job as they are then drive the scripts below.
    if (TitleWatchdog::tick(secondary, DeadLimit))
        completeSecondaryJob();
    if (secondary.step == PageReady || secondary.step == Search) {
        const Job& job = secondary.job;
        m_context.log(QStringLiteral("processDitu360BBB=") + job.city + QStringLiteral("  ") +
                      job.district + QStringLiteral(" ") + job.keyword + QStringLiteral(" "));
    }
    workOnPage(secondary, browserOf(SlotRole::Secondary));
}

// The status line follows the primary job, whichever slot took a new one.
void Map360Driver::secondaryJobInstalled() {
    // An empty or all-blank primary city leaves the status line as it was.
    const Job& primary = primarySlot().job;
    if (!primary.city.trimmed().isEmpty())
        m_context.showStatus(QStringLiteral("正在采集：") + primary.city + QStringLiteral(" ") +
                             primary.keyword);
}
