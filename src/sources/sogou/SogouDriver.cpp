/*
 * Runs the Sogou map search in two windows, each slot stepping through the same sequence on its
 * own job. It searches the city at steps -1 to 1. At CityCheck it compares the city the page shows
 * with the job's and searches district and keyword. It then alternates harvesting the list
 * (ResultsShowing) and clicking next (NextPage) until the page reports JobDone. The page scripts
 * move the step through updateStep calls, and the tick sets it itself only for the watchdog, retry
 * and library-missing cases. The slots differ in their watchdog, log labels, how a finished job is
 * completed, and the secondary's handling of an empty city.
 */
#include "sources/sogou/SogouDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptText.h"
#include "net/ServiceHosts.h"
#include "sources/DriverContext.h"
#include "sources/TitleWatchdog.h"

namespace {

bool isSecondary(SlotRole role) {
    return role == SlotRole::Secondary;
}

} // namespace

const SourceTraits& SogouDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Sogou,
                                         .tickIntervalMs = 1000,
                                         .expandsDistricts = true,
                                         .slotCount = 2,
                                         .keepsPageDollarOnLoad = true,
                                         .titleWatchdogEndsJob = false};
    return traits;
}

QString SogouDriver::startPageAddress() const {
    return m_context.hosts().base(QStringLiteral("sogou")) + QStringLiteral("/");
}

QString SogouDriver::libraryCheckScript() {
    // Runs on every search tick, and once $j exists it does nothing, so repeated ticks do not
    // rebind it.
    return QStringLiteral("if(!$j){var $j=$.noConflict();    $=aaa;}");
}

// Job values go in as escaped string content, so a quote in them cannot break the scripts.
QString SogouDriver::citySearchScript(const Job& job) {
    return QStringLiteral("$j(\"#query\").val(\"") + jsStringContent(job.city) +
           QStringLiteral("\"); $j(\"#map_submit\").click();") + updateStepCall(CityCheck);
}

QString SogouDriver::cityMatchingSearchScript(const Job& job) {
    // lastIndexOf(city)>=0 means the page's city occurs anywhere in the job's city, so job
    // "Beijing City" with page "Beijing" matches and the step moves to ResultsShowing. An empty
    // city box matches any job. On a mismatch the full search text is typed but the step stays
    // CityCheck, so the next tick compares again.
    return QStringLiteral("var city=$j(\"#cityBox\").text(); if(\"") + jsStringContent(job.city) +
           QStringLiteral("\".lastIndexOf(city)>=0){") + QStringLiteral(" $j(\"#query\").val(\"") +
           jsStringContent(job.district) + QStringLiteral(" ") + jsStringContent(job.keyword) +
           QStringLiteral(" ") +
           QStringLiteral("\"); $j(\"#map_submit\").click(); ") + updateStepCall(ResultsShowing) +
           QStringLiteral("    }else{ ") +
           QStringLiteral(" $j(\"#query\").val(\"") + jsStringContent(job.searchText()) +
           QStringLiteral("\"); $j(\"#map_submit\").click();  ") + QStringLiteral("};");
}

QString SogouDriver::harvestScript() {
    // While a "more" button shows, the tick only clicks it and the step stays ResultsShowing, so
    // each tick expands once more. When none is left, the items are handed over and the step moves
    // to NextPage.
    return QStringLiteral(
        "if($j(\"#searchResult div.morebtn\").length>0){$j(\"#searchResult "
        "div.morebtn\").click();}else {$j(\"#searchResult div.rstOne\").each( function(){ var "
        "t=$j(this).find(\"div[class='title']\")[0];var "
        "a=$j(this).find(\".address.apfloat.apright\")[0];var "
        "p=$j(this).find(\".phone.apfloat.apright\")[0];var title=\"\";var addr=\"\";var "
        "phone=\"\";if(t){title=t.firstChild.innerText;}if(p){phone=p.innerText};if(a){addr=a."
        "innerText}; app.setDataRow(title,phone,addr,\"\",\"\",\"\");}); ") +
           updateStepCall(NextPage) + QStringLiteral("  }");
}

QString SogouDriver::nextPageScript() {
    // With a next link it clicks and returns to ResultsShowing. With only a previous link the last
    // page was reached and the step becomes JobDone. With neither link the step stays NextPage,
    // and the script runs again next tick until a link appears or the watchdog fires.
    return QStringLiteral("if($j(\"#nextpage\").length>0){   $j(\"#nextpage\").click();") +
           updateStepCall(ResultsShowing) +
           QStringLiteral("   }else if($j(\"#prepage\").length>0){") + updateStepCall(JobDone) +
           QStringLiteral("}");
}

// The branches are tested in this order, each against the step as the previous one left it.
void SogouDriver::tickSlot(SlotRole role) {
    JobSlot& s = slot(role);
    m_context.log(
        (isSecondary(role) ? QStringLiteral("sogou step9:") : QStringLiteral("sogou step:")) +
        QString::number(s.step));
    if (watchdogFired(role))
        s.step = JobDone;
    if (s.step == JobDone) {
        s.pageRetries = 0;
        complete(role);
        return;
    }
    // Each pass through Retry counts, and the third ends the job (MaxRetries 3). The first two
    // clear the dead counter and go back to harvesting.
    if (s.step == Retry) {
        ++s.pageRetries;
        s.deadTicks = 0;
        if (s.pageRetries >= MaxRetries) {
            s.pageRetries = 0;
            m_context.log(isSecondary(role) ? QStringLiteral("sDeadCount_>=x")
                                            : QStringLiteral("sDeadCount>=x"));
            complete(role);
            return;
        }
        // Falls through to the ResultsShowing branch below in this same tick.
        s.step = ResultsShowing;
    }
    BrowserSlot& browser = browserOf(role);
    // Clearing pageRetries here gives each new search a fresh retry budget.
    if (s.step >= SearchFrom && s.step <= Search) {
        s.pageRetries = 0;
        browser.executeScript(libraryCheckScript());
        browser.executeScript(libraryTestScript());
        browser.executeScript(citySearchScript(s.job));
    }
    // The step becomes Search, so the library check and city search run on the next tick, not this
    // one: their branch has already been passed.
    if (s.step == LibraryMissing) {
        runScriptLibrary(browser);
        s.step = Search;
    }
    if (s.step == CityCheck) {
        // Only the secondary slot ends a job with an empty city; the primary searches as it is.
        if (isSecondary(role) && s.job.city.isEmpty()) {
            complete(role);
            return;
        }
        browser.executeScript(cityMatchingSearchScript(s.job));
    }
    if (s.step == ResultsShowing)
        browser.executeScript(harvestScript());
    if (s.step == NextPage)
        browser.executeScript(nextPageScript());
}

// Neither watchdog finishes the job itself: the tick moves the slot to its done step.
bool SogouDriver::watchdogFired(SlotRole role) {
    if (!isSecondary(role))
        return titleWatchdogFired(DeadLimit);
    // The secondary slot uses its own watchdog and logs the dead-tick count through the callback.
    return TitleWatchdog::tick(slot(role), DeadLimit, [this](int deadTicks) {
        m_context.log(QStringLiteral("stepDeadDetect_=") + QString::number(deadTicks));
    });
}

void SogouDriver::complete(SlotRole role) {
    if (isSecondary(role))
        completeSecondaryJob();
    else
        completeJob();
}

void SogouDriver::secondaryJobTaken(const QString& jobText) {
    m_context.log(QStringLiteral("form9 getKeyword= ") + jobText);
}

void SogouDriver::secondaryJobInstalled() {
    const Job& primary = primarySlot().job;
    m_context.log(QStringLiteral("Form9 changed to ") + primary.city + QStringLiteral(" ") +
                  primary.district + QStringLiteral(" ") + primary.keyword);
}
