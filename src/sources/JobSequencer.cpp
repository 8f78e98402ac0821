/*
 * Moves the primary slot on when its job ends. A page still loading at that moment is counted as a
 * failed request, the job is reported finished and cleared, and the next queued job is installed
 * at step Begin, after the driver has reset for it and readied its page. When the queue gives
 * nothing, the slot is marked Finished, and the run ends only once the driver says no other slot
 * still works the queue.
 */
#include "sources/JobSequencer.h"

#include "browser/BrowserSlot.h"
#include "sources/DriverContext.h"
#include "sources/SourceDriver.h"

void JobSequencer::countPageStillLoading(SlotRole role) {
    const BrowserSlot* browser = m_context.browser(role);
    // Counted only while the run is running, so a page cut short by a stop is not a failure.
    if (browser && (browser->isLoading() || browser->isBusy()) && m_context.isRunning())
        m_context.requestFailed(QStringLiteral("页面加载失败：任务结束时页面还没有加载完成"));
}

void JobSequencer::completePrimaryJob(SourceDriver& driver) {
    countPageStillLoading(SlotRole::Primary);
    JobSlot& slot = m_context.slot(SlotRole::Primary);
    m_context.jobFinished(SlotRole::Primary);
    slot.job.clear();
    const std::optional<Job> taken = m_context.takeQueuedJob();
    // With an empty queue this logs the prefix followed by empty text.
    m_context.log(QStringLiteral("getKeyword= ") + (taken ? taken->text() : QString()));
    if (taken) {
        slot.job = *taken;
        slot.step = SlotStep::Begin;
        driver.beginJob();
        m_context.log(QStringLiteral("dataCountLabel.Caption:") +
                      QString::number(m_context.recordCount()));
        // On this early return the slot keeps the new job at step Begin, so the Finished check
        // below is skipped and the run does not end.
        if (!driver.preparePageForJob())
            return; // stopped while the blank page loaded: the run is over, leave it idle
        m_context.jobStarted();
        m_context.log(QString::number(slot.step) + QStringLiteral("changed to ") + slot.job.city +
                      QStringLiteral(" ") + slot.job.district + QStringLiteral(" ") +
                      slot.job.keyword);
        if (!slot.job.city.trimmed().isEmpty())
            m_context.showStatus(QStringLiteral("正在采集：") + slot.job.city +
                                 QStringLiteral(" ") + slot.job.keyword);
    }
    if (slot.job.isEmpty()) {
        slot.step = SlotStep::Finished;
        if (driver.allSlotsFinished())
            m_context.queueExhausted();
    }
}
