#include "sources/amap/AmapDriver.h"

#include "browser/BrowserSlot.h"
#include "common/Platform.h"
#include "common/RunClock.h"
#include "common/TextHelpers.h"
#include "sources/DriverContext.h"
#include "sources/amap/AmapScripts.h"
#include "sources/amap/AmapStartPage.h"

#include <QUrl>

const SourceTraits& AmapDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Amap,
                                         .tickIntervalMs = 1500,
                                         .searchesAreas = true,
                                         .cityInput = SourceTraits::CityInput::BlanksRemoved,
                                         .injectsLibraryOnLoad = true,
                                         .recordsKeepJobAlive = true};
    return traits;
}

void AmapDriver::resetForRun() {
    ++m_jobToken; // the run's first job: the start page is loaded afresh for it
    m_area.reset();
    m_page = 0;
    m_searchAreas.clear();
    m_areaListAsked = false;
    m_reloadTick = tickCount();
}

void AmapDriver::loadStartPage(BrowserSlot& primary) {
    primary.loadHtml(amapStartPage(m_context.hosts()), QUrl(blankAddress()));
}

// Pages and areas belong to the job that asked for them: an answer still on its way for the
// last job, and what is left of its area list, must not be handed over (and labelled) or
// searched for this one. The page is told at once, before this job asks anything.
void AmapDriver::beginJob() {
    ++m_jobToken;
    m_area.reset();
    m_page = 0;
    m_searchAreas.clear();
    m_areaListAsked = false;
    if (BrowserSlot* browser = m_context.browser(SlotRole::Primary))
        browser->executeScript(AmapScripts::startJob(m_jobToken));
}

void AmapDriver::addSearchArea(const QString& area) {
    if (m_areaListAsked)
        m_searchAreas.append(area);
}

void AmapDriver::tick() {
    if (m_inTick)
        return;
    m_inTick = true;
    const JobSlot& slot = primarySlot();
    m_context.log(QStringLiteral(" step:") + QString::number(slot.step) +
                  QStringLiteral(" stepDeadDetect=") + QString::number(slot.deadTicks) +
                  QStringLiteral(" gaodePage=") + QString::number(m_page) +
                  QStringLiteral(" keywordText=") + slot.job.keyword +
                  QStringLiteral(" cityText=") + slot.job.city);
    try {
        runTick(primaryBrowser());
    } catch (...) {
        // The tick ends here; the next one starts afresh.
        m_context.showMessage(QStringLiteral("软件遇到异常"));
    }
    m_inTick = false;
}

// The branches are tested in this order, each against the step as the previous one left it.
void AmapDriver::runTick(BrowserSlot& browser) {
    JobSlot& slot = primarySlot();
    const qint64 now = tickCount();
    if (quint32(now - m_reloadTick) > quint32(m_context.clock().span(ReloadIntervalMs))) {
        m_reloadTick = now;
        reloadStartPage(browser);
        return;
    }
    if (slot.job.area)
        return tickAreaJob(browser);
    detectDead();
    const QString placeBase = AmapScripts::placePageBase(m_context.hosts());
    if (slot.step >= PageLoadedFirst && slot.step <= CitySearch) {
        ++m_page;
        browser.executeScript(
            AmapScripts::citySearch(m_page, slot.job.city, slot.job.keyword, placeBase, m_jobToken));
    }
    if (slot.step == AreaListWanted) {
        browser.executeScript(AmapScripts::areaList(slot.job.city));
        m_areaListAsked = true;
    }
    if (slot.step == NextArea) {
        m_page = 0;
        if (m_searchAreas.isEmpty()) {
            completeJob();
            return;
        }
        takeNextArea();
    }
    if (slot.step == AreaSearch) {
        ++m_page;
        m_context.showStatus(QStringLiteral("正在采集：") + slot.job.city + QStringLiteral(" ") +
                             slot.job.district + QStringLiteral(" ") + slot.job.keyword);
        browser.executeScript(AmapScripts::areaSearch(m_page, slot.job.keyword, m_areaLng,
                                                      m_areaLat, m_areaCity, placeBase,
                                                      m_jobToken));
    }
    if (slot.step == JobDone)
        completeJob();
}

// The search state survives the reload: step and page stay as they are. An area page asked for
// goes with the old page and is asked again.
void AmapDriver::reloadStartPage(BrowserSlot& browser) {
    if (m_area.pageAsked)
        m_area.pageLost();
    browser.loadAddress(blankAddress());
    pause(100);
    loadStartPage(browser);
}

// A text of other than five parts is dropped; the step stays and the next tick goes on.
void AmapDriver::takeNextArea() {
    JobSlot& slot = primarySlot();
    const QStringList parts = splitText(m_searchAreas.takeFirst(), QStringLiteral("@"));
    if (parts.size() != 5)
        return;
    m_areaCity = parts.at(0);
    slot.job.district = parts.at(2);
    m_areaLng = parts.at(3);
    m_areaLat = parts.at(4);
    slot.step = AreaSearch;
}

bool AmapDriver::detectDead() {
    return countWatchdogFired(DeadLimit, true, QStringLiteral("dead step="));
}

const AreaSplitRule::Limits& AmapDriver::areaLimits() {
    static constexpr AreaSplitRule::Limits limits{.pageSize = AmapScripts::kPageSize,
                                                  .maxPoints = AmapScripts::kPageSize * 100,
                                                  .splitAt = 4500,
                                                  .smallestSideMetres = 200};
    return limits;
}

void AmapDriver::tickAreaJob(BrowserSlot& browser) {
    JobSlot& slot = primarySlot();
    const Job job = slot.job;
    if (m_area.pageAsked) {
        // The page answers with app.setAreaPage; one that never does twice in a row is a failed
        // request.
        if (++slot.deadTicks <= DeadLimit)
            return;
        slot.deadTicks = 0;
        if (m_area.pageUnanswered())
            m_context.log(QStringLiteral("area page unanswered, asked again"));
        else
            m_context.requestFailed(QStringLiteral("高德地图没有回答"));
    }
    if (!m_area.wantsPage())
        return endAreaJob(job, m_area, areaLimits());
    if (browser.isLoading())
        return; // the start page is loading again: its map library is not there yet
    const AreaSplitRule rule(areaLimits());
    // The first page of an area that will be split is not handed over: its quarters find it.
    const qint64 dropFromCount =
        m_area.page == 0 && rule.canSplit(*job.area) ? rule.limits().splitAt : 0;
    const int page = m_area.askNextPage();
    browser.executeScript(AmapScripts::boundsSearch(page, job.keyword, *job.area,
                                                    dropFromCount,
                                                    AmapScripts::placePageBase(m_context.hosts()),
                                                    m_jobToken));
}

void AmapDriver::areaPageAnswered(const AreaPageReport& report) {
    JobSlot& slot = primarySlot();
    if (!m_area.pageAsked || report.jobToken != m_jobToken || report.page != m_area.page ||
        !slot.job.area)
        return;
    slot.deadTicks = 0; // an answered page is progress, with or without points
    if (!report.error.isEmpty()) {
        m_area.pageFailed();
        m_context.requestFailed(QStringLiteral("高德地图返回错误：") + report.error);
        return;
    }
    m_area.pageAnswered(AreaSplitRule(areaLimits()), *slot.job.area, report.points, report.count);
}
