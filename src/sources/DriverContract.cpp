/*
 * Finds stuck jobs by comparing the run's last row title or the count label with what the previous
 * check saw, and on a dead job takes the next queued keyword text, resets the run's step and
 * paging, and reloads the page of the browsing sources. All of it reads and writes the shared
 * RunState, so the watchdogs and job completion keep their counters between calls. When no valid
 * job text is left, the run is marked finished and stopped.
 */
#include "sources/DriverContract.h"

#include "common/MyFunction.h"
#include "shell/MainCore.h"
#include "shell/RunControl.h"
#include "sources/BrowserSlot.h"
#include "sources/SourceTable.h"
#include "store/DBlite.h"
#include "store/RecordTable.h"

#include <QEventLoop>
#include <QTimer>

namespace {
const QString kBlank = QStringLiteral("about:blank");
} // namespace

bool DriverContract::commonDetectDead(int dcLimit) {
    RunState& run = m_core.run();
    int limit = dcLimit;
    // A positive step means the job is working; a step of 0 or below is a wait that gets 12
    // checks.
    if (run.step > 0) {
        run.stepWaitCount = 0;
    } else {
        ++run.stepWaitCount;
        if (run.stepWaitCount < 12)
            return false;
        // With limit -1 the counter, never negative, always passes it, so the twelfth waiting
        // check finishes the job whatever the title did.
        limit = -1;
    }
    if (run.lastCheckedRowTitle == run.lastRowTitle)
        ++run.stepDeadDetect;
    else
        run.stepDeadDetect = 0;
    run.lastCheckedRowTitle = run.lastRowTitle;
    if (run.stepDeadDetect <= limit)
        return false;
    m_core.log(QStringLiteral("find it dead step=") + QString::number(run.step));
    run.stepDeadDetect = 0;
    run.stepWaitCount = 0;
    // Source 4 is reported dead without its job being finished here.
    if (run.sourceNumber != 4)
        commonCompletedQuery();
    return true;
}

bool DriverContract::countLabelDetectDead(int dcLimit, bool requireStableStep,
                                          const QString& deadTrace) {
    RunState& run = m_core.run();
    const QString countText = m_core.form().dataCountLabel;
    // With requireStableStep, a step change counts as progress even when the label text is the
    // same.
    const bool unchanged = countText == run.lastCountText &&
                           (!requireStableStep || run.step == run.lastWatchStep);
    if (unchanged)
        ++run.stepDeadDetect;
    else
        run.stepDeadDetect = 0;
    // With dcLimit 5, the sixth unchanged check in a row is dead.
    const bool dead = run.stepDeadDetect > dcLimit;
    if (dead) {
        m_core.log(deadTrace + QString::number(run.step));
        run.stepDeadDetect = 0;
        commonCompletedQuery();
    }
    // The next check compares against the step the new job starts with.
    run.lastCountText = countText;
    run.lastWatchStep = run.step;
    return dead;
}

bool DriverContract::splitJobText(const QString& text, QString& city, QString& district,
                                  QString& keyword) {
    const QStringList parts = splitText(text, QStringLiteral("@@@"));
    // Texts with two or four parts are rejected before any output is written.
    if (parts.size() != 3)
        return false;
    city = parts.at(0);
    district = parts.at(1);
    keyword = parts.at(2);
    return true;
}

void DriverContract::commonCompletedQuery() {
    RunState& run = m_core.run();
    // Cleared first, so a missing or malformed text leaves the job empty and the run ends below.
    run.job.clear();
    run.job.keyword.clear();
    const auto taken = m_core.db().takeOneKeyword();
    const QString text = taken ? taken->at(0) : QString();
    m_core.log(QStringLiteral("getKeyword= ") + text);
    if (taken && splitJobText(text, run.job.city, run.job.district, run.job.keyword)) {
        // The new job starts at step 1 with its paging counters back at 0; restartSourcePage may
        // still move the step to -2 or -4.
        run.step = 1;
        run.gaodePage = 0;
        if (run.sourceNumber == 7)
            run.tianPageIndex = 0;
        m_core.log(QStringLiteral("dataCountLabel.Caption:") + m_core.form().dataCountLabel);
        if (!restartSourcePage())
            return; // stopped while the blank page loaded: the run is over, leave it idle
        m_core.records().clearDataIftoomany();
        m_core.log(QString::number(run.step) + QStringLiteral("changed to ") + run.job.city +
                   QStringLiteral(" ") + run.job.district + QStringLiteral(" ") +
                   run.job.keyword);
        if (!run.job.city.trimmed().isEmpty()) {
            m_core.form().statusLabel =
                QStringLiteral("正在采集：") + run.job.city + QStringLiteral(" ") + run.job.keyword;
            m_core.form().notify();
        }
    }
    if (run.job.isEmpty()) {
        // Step 999 marks the end; for source 2 the stop button is only clicked once step9 is also
        // 999.
        run.step = 999;
        if (run.sourceNumber != 2 || run.step9 == 999)
            m_core.control().stopBtnClick();
    }
}

// Sources that browse reload their start page for the new job; the API sources need nothing.
// False when the run was stopped during the pause.
bool DriverContract::restartSourcePage() {
    RunState& run = m_core.run();
    BrowserSlot* browser = m_core.primaryBrowser();
    if (!browser)
        return true;
    const int source = run.sourceNumber;
    // Only sources 2, 3, 4 and 6 reload a page; the others keep step 1.
    if (source != 2 && source != 3 && source != 4 && source != 6)
        return true;
    browser->loadAddress(kBlank);
    // The wait lets the blank page replace the old one before the next load starts; it runs
    // the event loop like the original pause, so page events of the blank page arrive here.
    QEventLoop pause;
    QTimer::singleShot(100, &pause, &QEventLoop::quit);
    // Runs the event loop for 100 ms.
    pause.exec();
    // A disabled stop button means the run stopped meanwhile.
    if (!m_core.form().stopEnabled())
        return false;
    if (source == 6) {
        // Source 6 loads no start page here and goes on from step -4.
        run.step = -4;
        return true;
    }
    run.step = -2;
    browser->loadAddress(startPageAddress(source, m_core.hosts()));
    return true;
}

// Each window that exists is blanked; a missing one is skipped.
void DriverContract::closeBrowserWindow() {
    if (BrowserSlot* primary = m_core.primaryBrowser())
        primary->loadAddress(kBlank);
    if (BrowserSlot* secondary = m_core.secondaryBrowser())
        secondary->loadAddress(kBlank);
}
