/*
 * Runs one Amap collecting tick at a time against the primary browser window, working on state
 * shared through the core's run: its step, page counter, job and queue of area texts. Every three
 * minutes a tick only reloads the local start page. Otherwise, by step, it sends the page a city
 * search, asks for the area list, takes the next area, or sends an area search.
 */
#include "sources/dituGaode.h"

#include "common/MyFunction.h"
#include "common/Platform.h"
#include "shell/MainCore.h"
#include "sources/AmapPage.h"
#include "sources/BrowserSlot.h"
#include "sources/DriverContract.h"
#include "sources/GaodeScripts.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace {

const QUrl blankAddress(QStringLiteral("about:blank"));

} // namespace

void TOBJGaode::ProcessGaoDeDitu() {
    // A nested tick returns at once, leaving the outer tick to finish and clear the flag.
    if (m_inTick)
        return;
    m_inTick = true;
    const RunState& run = m_core.run();
    m_core.log(QStringLiteral(" step:") + QString::number(run.step)
               + QStringLiteral(" stepDeadDetect=") + QString::number(run.stepDeadDetect)
               + QStringLiteral(" gaodePage=") + QString::number(run.gaodePage)
               + QStringLiteral(" keywordText=") + run.job.keyword + QStringLiteral(" cityText=")
               + run.job.city);
    // catch (...) takes every exception, so the flag below is always cleared and later ticks still
    // run.
    try {
        BrowserSlot* browser = m_core.primaryBrowser();
        if (!browser)
            throw std::runtime_error("the primary browser window is missing");
        runTick(*browser);
    } catch (...) {
        // The tick ends here; the next one starts afresh.
        m_core.showMLMessage(QStringLiteral("软件遇到异常"));
    }
    m_inTick = false;
}

// The branches are tested in this order, each against the step as the previous one left it.
void TOBJGaode::runTick(BrowserSlot& browser) {
    RunState& run = m_core.run();
    const qint64 now = tickCount();
    // The difference is taken modulo 2^32, so a clock value below the stored one also counts as
    // overdue. A reload tick does nothing else.
    if (quint32(now - run.amapReloadTick) > ReloadIntervalMs) {
        run.amapReloadTick = now;
        reloadStartPage(browser);
        return;
    }
    detectDead();
    const QString placeBase = GaodeScripts::placePageBase(m_core.hosts());
    if (run.step >= -1 && run.step <= 1) {
        ++run.gaodePage;
        browser.executeScript(
            GaodeScripts::citySearch(run.gaodePage, run.job.city, run.job.keyword, placeBase));
    }
    if (run.step == 5)
        browser.executeScript(GaodeScripts::areaList(run.job.city));
    // An area taken here sets step 4, so the area search below runs in the same tick with page 1.
    if (run.step == 3) {
        run.gaodePage = 0;
        if (run.searchAreas.isEmpty()) {
            m_core.contract().commonCompletedQuery();
            return;
        }
        takeNextArea();
    }
    if (run.step == 4) {
        ++run.gaodePage;
        m_core.form().statusLabel = QStringLiteral("正在采集：") + run.job.city
                                    + QStringLiteral(" ") + run.job.district
                                    + QStringLiteral(" ") + run.job.keyword;
        m_core.form().notify();
        browser.executeScript(GaodeScripts::areaSearch(run.gaodePage, run.job.keyword,
                                                       m_areaLng, m_areaLat, m_areaCity,
                                                       placeBase));
    }
    if (run.step == 20)
        m_core.contract().commonCompletedQuery();
}

// The search state survives the reload: step and page stay as they are.
void TOBJGaode::reloadStartPage(BrowserSlot& browser) {
    // The page first goes to about:blank and waits 100 ms. Then the local HTML goes in, with
    // about:blank as its base address.
    browser.loadAddress(blankAddress.toString());
    QEventLoop pause;
    QTimer::singleShot(100, &pause, &QEventLoop::quit);
    pause.exec();
    browser.loadHtml(localAmapPage(m_core.hosts()), blankAddress);
}

// A text of other than five parts is dropped; the step stays 3 and the next tick goes on.
void TOBJGaode::takeNextArea() {
    RunState& run = m_core.run();
    // The text leaves the queue even when malformed, so a bad entry is never tried twice.
    const QStringList parts = splitText(run.searchAreas.takeFirst(), QStringLiteral("@"));
    if (parts.size() != 5)
        return;
    m_areaCity = parts.at(0);
    run.job.district = parts.at(2);
    m_areaLng = parts.at(3);
    m_areaLat = parts.at(4);
    run.step = 4;
}

bool TOBJGaode::detectDead() {
    return m_core.contract().countLabelDetectDead(30, true, QStringLiteral("dead step="));
}
