/*
 * Drives the Mapbar site in the primary browser by step. At step -2 or below a tick loads the
 * job's search page and moves to -1. From -1 to 1 each tick hands over the showing list and clicks
 * the next-page link, and at 4 it only clicks on. Other steps get only the dead check, which runs
 * on every tick except the load tick.
 */
#include "sources/dituTuba.h"

#include "shell/MainCore.h"
#include "sources/BrowserSlot.h"
#include "sources/DriverContract.h"

QString TOBJTuba::searchAddress(const QString& siteBase, const Job& job) {
    // Without a separator: district "east" and keyword "park" give "eastpark".
    const QString words = job.district.isEmpty() ? job.keyword : job.district + job.keyword;
    return siteBase + QStringLiteral("/search/") + QStringLiteral("#c=") + job.city
           + QStringLiteral("&k=") + words + QStringLiteral("&pn=1&rn=10&wf=ls");
}

QString TOBJTuba::harvestScript() {
    return QStringLiteral(
        "$(\"#olResult li\").each( function(){ var t=$(this).find(\"h2 a\")[0];var "
        "a=$(this).find(\"p\").last().prev().prev();var p=$(this).find(\"p\").last().prev(); var "
        "s=$(this).find(\"h2 a\")[1];var title=\"\";var addr=\"\";var phone=\"\";var "
        "src=\"\";if(t){title=t.innerText;};  if(p){phone=p.text()};  if(a){addr=a.text()}; "
        "if(s){src=s.href};app.setDataRow(title,phone,addr,src,\"\",\"\");}); ");
}

// A click sets the step to 1 through the page bridge, keeping the tick in its harvest range.
// Without a ">" link the step stays as it was.
QString TOBJTuba::nextPageScript() {
    return QStringLiteral(" $(\"div#pnBar a\").each(function(){if(this.innerText==\">\"){ "
                          "this.click(); app.updateStep(\"1\"); return false;}}); ");
}

void TOBJTuba::processDitu() {
    RunState& run = m_core.run();
    m_core.log(run.job.city + run.job.district + QStringLiteral("tuba step:")
               + QString::number(run.step));
    BrowserSlot* browser = m_core.primaryBrowser();
    // Without a primary window nothing runs, not even the dead check.
    if (!browser)
        return;
    if (run.step <= -2) {
        const QString address =
            searchAddress(m_core.hosts().base(QStringLiteral("mapbar")), run.job);
        m_core.log(QStringLiteral("loading url:") + address);
        browser->loadAddress(address);
        // Returns before the dead check, so the load tick is not part of it.
        run.step = -1;
        return;
    }
    m_core.contract().commonDetectDead(5);
    // The harvest is queued before the click, so the list read is the one showing now, not the
    // next page.
    if (run.step >= -1 && run.step <= 1) {
        browser->executeScript(harvestScript());
        browser->executeScript(nextPageScript());
    }
    if (run.step == 4)
        browser->executeScript(nextPageScript());
}
