/*
 * Filters, de-duplicates and stores harvested records, then shows them once they are committed.
 * offer cleans the texts and drops records that fail the contact, phone, title, exclusion and
 * landline rules or that match a kept key. accept adds the record to m_batch and arms a
 * zero-interval timer. handOver copies the batch into m_unconfirmed and gives it to the store. The
 * store's written signal, or flush, passes a writer outcome to confirm. showAccepted then turns
 * the committed number of records at the front of m_unconfirmed into grid rows. failBatch drops
 * everything pending and forces the keys to be read again.
 */
#include "core/RecordIntake.h"

#include "common/EditionCaptions.h"
#include "common/TextHelpers.h"
#include "core/ControlPanelState.h"
#include "core/RunInputs.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "sources/SourceDriver.h"
#include "store/DbError.h"
#include "store/RecordArchive.h"
#include "store/RunStore.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace {

// An empty word is skipped, so it can never exclude a record.
bool containsAnyWord(const QString& text, const QStringList& words) {
    for (const QString& word : words)
        if (!word.isEmpty() && text.contains(word))
            return true;
    return false;
}

QString storeFailure(const QString& reason) {
    return u"数据未能保存到数据库（" + reason + u"）";
}

} // namespace

RecordIntake::RecordIntake(const Parts& parts) : m_parts(parts) {
    // A single shot with zero delay fires once control returns to the event loop. Every record
    // accepted before that goes into one batch.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    m_flushTimer.callOnTimeout([this] { handOver(); });
    // The writer's report is collected without waiting; flush() passes true instead.
    connect(&m_parts.store, &RunStore::written, this,
            [this] { confirm(m_parts.store.take(false)); });
}

RecordIntake::~RecordIntake() = default;

void RecordIntake::offer(const QString& title, const QString& pMobile, const QString& address,
                         const QString& zone, const QString& industry, const QString& X,
                         const QString& Y, const QString& url) {
    const ControlPanelState& form = m_parts.panel;

    // This test looks at the raw contact text, before any cleaning. A record with neither contact
    // nor title is dropped without a status.
    if (form.dropWithoutContact && trimSpaceAndControl(pMobile).isEmpty()) {
        if (!trimSpaceAndControl(title).isEmpty())
            showStatus(u"过滤没有联系方式数据：" + title);
        return;
    }
    QString phoneText = PhoneSplit::removePhoneLabel(pMobile);

    Candidate candidate{title, address, {}, {}, {}, {}};
    // Without a driver, title and address stay as given.
    if (const SourceDriver* driver = m_parts.source.driver())
        driver->cleanRecord(candidate.title, candidate.address);
    // Phone text that still holds an ideograph after its label is removed drops the record
    // silently.
    if (containsCjkIdeograph(phoneText))
        return;
    // The trimmed title is what gets stored and keyed. The exclusion words are matched against the
    // untrimmed title.
    candidate.titleTrimmed = trimSpaceAndControl(candidate.title);
    if (candidate.titleTrimmed.isEmpty())
        return;
    candidate.addressTrimmed = trimSpaceAndControl(candidate.address);
    if (isExcluded(candidate))
        return;

    candidate.phones =
        PhoneSplit::splitPhoneText(PhoneSplit::normalizePhoneText(std::move(phoneText)));
    // A record without a mobile is dropped. A record with one keeps only the mobile, so the
    // landline is neither stored nor keyed.
    if (form.dropLandlines) {
        if (trimSpaceAndControl(candidate.phones.mobile).isEmpty()) {
            showStatus(u"过滤座机数据：" + candidate.title + u' ' + candidate.phones.landline);
            return;
        }
        candidate.phones.landline.clear();
    }
    candidate.phones = PhoneSplit::finishPhoneParts(std::move(candidate.phones));
    // The keys come from the final phone parts, matching the cells that will be stored.
    candidate.keys = DuplicateIndex::keysOf(candidate.titleTrimmed, candidate.addressTrimmed,
                                            candidate.phones.mobile, candidate.phones.landline);

    try {
        if (isDuplicate(candidate)) {
            showStatus(u"去重：" + candidate.titleTrimmed);
            return;
        }
    } catch (const DbError& error) {
        failBatch(storeFailure(QString::fromUtf8(error.what())), candidate.titleTrimmed);
        return;
    }
    accept(candidate, zone, industry, X, Y, url);
}

bool RecordIntake::isExcluded(const Candidate& candidate) {
    const RunInputs& run = m_parts.inputs;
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

// The keys of the records kept by an earlier program start are read once, on the first offer.
bool RecordIntake::isDuplicate(const Candidate& candidate) {
    if (!m_keptLoaded) {
        // A load that threw may have left some keys behind; clearing first prevents partial
        // duplicates from piling up.
        m_kept.clear();
        m_parts.archive.forEachDuplicateKey(
            [this](const QString& title, const QString& address, const QString& mobile,
                   const QString& landline) { m_kept.add(title, address, mobile, landline); });
        m_keptLoaded = true;
    }
    // The phone rule comes from the settings on each call, so a change applies to the next offer.
    return m_kept.hasDuplicate(m_parts.settings.phoneDedup(), candidate.keys);
}

void RecordIntake::accept(const Candidate& candidate, const QString& zone, const QString& industry,
                          QString X, QString Y, QString url) {
    // This is emitted before the write, so it counts progress even if the store later fails.
    emit recordAccepted();
    if (currentEditionCaptions().coordinateColumnsHidden) {
        X.clear();
        Y.clear();
        url.clear();
    }
    CollectedRecord record{candidate.titleTrimmed,
                           candidate.phones.mobile,
                           candidate.phones.landline,
                           candidate.addressTrimmed,
                           zone,
                           industry,
                           m_sourceLabel,
                           std::move(X),
                           std::move(Y),
                           std::move(url)};
    // Keys are added at acceptance, not at commit, so a second copy within the same batch is
    // already caught.
    m_kept.add(candidate.keys);
    m_batch.push_back(std::move(record));
    // The timer is started only once per batch, so later accepts do not push the hand-over back.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

// Hands the batch to the store's writer; its records are shown once the writer reports them
// committed.
void RecordIntake::handOver() {
    // Stopped so that a call from flush() leaves no pending timeout behind.
    m_flushTimer.stop();
    if (m_batch.empty())
        return;
    // The copy is made before the batch is moved away. Its order matches the writer's, which the
    // front-popping in showAccepted relies on.
    m_unconfirmed.insert(m_unconfirmed.end(), m_batch.begin(), m_batch.end());
    emit recordsHandedOver(m_batch);
    m_parts.store.appendRecords(std::move(m_batch));
    // The moved-from vector is cleared so the next batch starts from a known empty state.
    m_batch.clear();
}

bool RecordIntake::flush() {
    handOver();
    return confirm(m_parts.store.take(true));
}

bool RecordIntake::confirm(const RunWriter::Outcome& outcome) {
    // Records committed before a failure are still shown and counted.
    showAccepted(outcome.written);
    if (outcome.failure) {
        // The title given is that of the oldest record still waiting, if any.
        failBatch(storeFailure(*outcome.failure),
                  m_unconfirmed.empty() ? QString() : m_unconfirmed.front().title);
        return false;
    }
    return true;
}

// The oldest committed records get their running numbers and grid rows; the grid empties
// itself at its cap, the archive keeps everything for the export.
void RecordIntake::showAccepted(std::size_t committed) {
    if (committed == 0)
        return;
    ControlPanelState& form = m_parts.panel;
    for (std::size_t i = 0; i < committed; ++i) {
        // The written count applies to the front of the queue. For example, 3 committed of 5
        // waiting shows the first 3 and leaves 2.
        showRow(m_unconfirmed.front());
        ++form.recordCount;
        m_unconfirmed.pop_front();
    }
    form.notify();
}

void RecordIntake::showRow(const CollectedRecord& kept) {
    RecordGridModel& records = m_parts.grid;
    records.clearIfFull();
    // For example, with a counter of 5 and 3 grid rows, rows are appended until there are 7, so
    // index 6 exists for record 6.
    const int row = records.rowCounter() + 1;
    records.setRowCounter(row);
    while (records.gridRowCount() <= row)
        records.appendEmptyRow();
    const QString coordinates =
        !kept.x.isEmpty() && !kept.y.isEmpty() ? kept.x + u',' + kept.y : QString();
    records.setRow(row, GridRow{QString(), QString::number(row), kept.title, kept.mobile,
                                kept.phone, kept.address, kept.city, kept.keyword, kept.source,
                                coordinates, kept.url});
}

// The grid holds MaxGridRows records before the next one empties it: the newest that many are
// shown, numbered from 1 as a grid emptied at its cap numbers them.
bool RecordIntake::showKeptRecords() {
    // Pending records are committed first, so the newest read from the archive includes them.
    if (!flush())
        return false;
    try {
        RecordArchive& archive = m_parts.archive;
        const qint64 kept = archive.count();
        const QList<CollectedRecord> newest = archive.readNewest(RecordGridModel::MaxGridRows);
        m_parts.grid.resetToEmpty();
        for (const CollectedRecord& record : newest)
            showRow(record);
        ControlPanelState& form = m_parts.panel;
        // The archive count is a 64-bit number; it is capped to fit the int counter.
        form.recordCount = int(std::min<qint64>(kept, std::numeric_limits<int>::max()));
        form.notify();
        return true;
    } catch (const DbError& error) {
        const QString reason = QString::fromUtf8(error.what());
        showStatus(u"无法读取数据库中已采集的数据（" + reason + u"）");
        return false;
    }
}

// A store that fails once (disk full, read-only file) fails for the records after it too: the
// run stops at once instead of collecting what nobody can export. The failed write is undone
// whole, and neither it nor anything accepted after it was shown or counted.
void RecordIntake::failBatch(const QString& reason, const QString& title) {
    m_flushTimer.stop();
    m_batch.clear();
    m_unconfirmed.clear();
    // Cleared so that the keys of records never committed are not used to reject later offers.
    m_keptLoaded = false; // the undone records' keys go with them
    emit storeFailed(reason, title);
}

void RecordIntake::resetIndex() {
    m_kept.clear();
    m_keptLoaded = false;
}

void RecordIntake::startFreshIndex() {
    m_kept.clear();
    // Marking the index as loaded means the archive is never read, so only records offered from
    // now on are compared.
    m_keptLoaded = true;
}

void RecordIntake::reportArchivedRecords() {
    try {
        const qint64 waiting = m_parts.archive.count();
        // Nothing is said when the archive is empty.
        if (waiting > 0)
            showStatus(QStringLiteral("上次采集的 %1 条数据还在等待导出").arg(waiting));
    } catch (const DbError& error) {
        const QString reason = QString::fromUtf8(error.what());
        showStatus(u"无法读取数据库中已采集的数据（" + reason + u"）");
    }
}

void RecordIntake::showStatus(const QString& text) {
    m_parts.panel.detailStatus = text;
    m_parts.panel.notify();
}
