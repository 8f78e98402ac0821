#include "core/RecordIntake.h"

#include "common/EditionCaptions.h"
#include "common/TextHelpers.h"
#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "sources/SourceDriver.h"
#include "store/DbError.h"
#include "store/RecordArchive.h"

namespace {

bool containsAnyWord(const QString& text, const QStringList& words) {
    for (const QString& word : words)
        if (!word.isEmpty() && text.contains(word))
            return true;
    return false;
}

} // namespace

RecordIntake::RecordIntake(CollectorCore& core) : m_core(core) {}

void RecordIntake::offer(const QString& title, const QString& pMobile, const QString& address,
                         const QString& zone, const QString& industry, const QString& X,
                         const QString& Y, const QString& url) {
    const ControlPanelState& form = m_core.panel();
    if (m_core.source().traits().recordsKeepJobAlive)
        m_core.slot(SlotRole::Primary).deadTicks = 0; // every arriving record proves the job alive

    if (form.dropWithoutContact && trimSpaceAndControl(pMobile).isEmpty()) {
        if (!trimSpaceAndControl(title).isEmpty())
            showStatus(u"过滤没有联系方式数据：" + title);
        return;
    }
    const QString phoneText = PhoneSplit::removePhoneLabel(pMobile);

    Candidate candidate{title, address, {}, {}, {}};
    if (const SourceDriver* driver = m_core.source().driver())
        driver->cleanRecord(candidate.title, candidate.address);
    if (containsCjkIdeograph(phoneText))
        return;
    candidate.titleTrimmed = trimSpaceAndControl(candidate.title);
    if (candidate.titleTrimmed.isEmpty())
        return;
    candidate.addressTrimmed = trimSpaceAndControl(candidate.address);
    if (isExcluded(candidate))
        return;

    candidate.phones = PhoneSplit::splitPhoneText(PhoneSplit::normalizePhoneText(phoneText));
    if (form.dropLandlines) {
        if (trimSpaceAndControl(candidate.phones.mobile).isEmpty()) {
            showStatus(u"过滤座机数据：" + candidate.title + u' ' + candidate.phones.landline);
            return;
        }
        candidate.phones.landline.clear();
    }
    const int count = m_core.panel().recordCount;
    candidate.phones = PhoneSplit::finishPhoneParts(candidate.phones);

    const bool phoneMode = m_core.settings().phoneDedup();
    if (m_core.records().duplicateIndex().hasDuplicate(
            phoneMode, candidate.titleTrimmed, candidate.addressTrimmed, candidate.phones.mobile,
            candidate.phones.landline)) {
        showStatus(u"去重：" + candidate.titleTrimmed);
        return;
    }
    accept(candidate, count, zone, industry, X, Y, url);
}

bool RecordIntake::isExcluded(const Candidate& candidate) {
    const RunInputs& run = m_core.inputs();
    if (containsAnyWord(candidate.title, run.excludeTitleWords)) {
        showStatus(u"标题排除：" + candidate.titleTrimmed);
        return true;
    }
    if (containsAnyWord(candidate.address, run.excludeAddressWords)) {
        showStatus(u"地址排除：" + candidate.addressTrimmed + u"  " + candidate.titleTrimmed);
        return true;
    }
    return false;
}

void RecordIntake::accept(const Candidate& candidate, int count, const QString& zone,
                          const QString& industry, QString X, QString Y, QString url) {
    m_core.source().pageRules().emptyListCount = 0;
    if (currentEditionCaptions().coordinateColumnsHidden) {
        X.clear();
        Y.clear();
        url.clear();
    }
    // A record counts once it is kept: the archive feeds the export, the grid forgets at its cap.
    if (!archive(candidate, zone, industry, X, Y, url))
        return;
    RecordGridModel& records = m_core.records();
    records.clearIfFull();
    const int row = records.rowCounter() + 1;
    records.setRowCounter(row);
    while (records.gridRowCount() <= row)
        records.appendEmptyRow();
    const QString coordinates = !X.isEmpty() && !Y.isEmpty() ? X + u',' + Y : QString();
    records.setRow(row,
                   {QString(), QString::number(row), candidate.titleTrimmed,
                    candidate.phones.mobile, candidate.phones.landline, candidate.addressTrimmed,
                    zone, industry, m_core.sourceLabel(), coordinates, url});
    m_core.panel().recordCount = count + 1;
    m_core.panel().notify();
}

// A store that fails once (disk full, read-only file) fails for the records after it too: the
// run stops at once instead of collecting what nobody can export.
bool RecordIntake::archive(const Candidate& candidate, const QString& zone, const QString& industry,
                           const QString& X, const QString& Y, const QString& url) {
    const CollectedRecord record{candidate.titleTrimmed,
                                 candidate.phones.mobile,
                                 candidate.phones.landline,
                                 candidate.addressTrimmed,
                                 zone,
                                 industry,
                                 m_core.sourceLabel(),
                                 X,
                                 Y,
                                 url};
    try {
        m_core.archive().append(record);
        return true;
    } catch (const DbError& error) {
        const QString reason = u"数据未能保存到数据库（" + QString::fromUtf8(error.what()) + u"）";
        m_core.log(u"archive failed: " + reason);
        if (m_core.panel().running())
            m_core.control().stopWithError(reason);
        else
            showStatus(reason + u"：" + candidate.titleTrimmed);
        return false;
    }
}

void RecordIntake::resetIndex() {
    m_core.records().rebuildIndex();
}

void RecordIntake::reportArchivedRecords() {
    try {
        const qint64 waiting = m_core.archive().count();
        if (waiting > 0)
            showStatus(QStringLiteral("上次采集的 %1 条数据还在等待导出").arg(waiting));
    } catch (const DbError& error) {
        const QString reason = QString::fromUtf8(error.what());
        m_core.log(u"archive count failed: " + reason);
        showStatus(u"无法读取数据库中已采集的数据（" + reason + u"）");
    }
}

void RecordIntake::showStatus(const QString& text) {
    m_core.panel().detailStatus = text;
    m_core.panel().notify();
}
