/*
 * Tests of record intake through a whole collector core over a fresh database. Offered records are
 * cleaned, filtered, split into mobile and landline parts, checked for duplicates, numbered into
 * the grid and kept in the archive. The grid empties at its cap while the archive keeps every
 * record, and the duplicate check still sees them. Clearing asks before deleting kept records, and
 * an archive failure drops the record and stops a run. Kept records of an earlier run are reported
 * and shown again. Each case builds its own IntakeCore, so no grid, archive or duplicate state
 * carries from one case to the next.
 */
#include "core/RecordIntake.h"
#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Set as the detail status before every case, so a case that must leave the status alone can be
// told apart from one that writes to it; silent drops expect exactly this text.
const QString kEarlierStatus = u"«earlier status»"_s;
const QString kCity = u"北京市"_s;
// The trailing space is part of the keyword; accepted rows show it unchanged in the keyword cell.
const QString kKeyword = u"餐饮 "_s;
const QString kUrl = u"https://example.invalid/poi/1"_s;

// A whole core over a fresh dwz.db in a temporary folder.
class IntakeCore {
public:
    // The tables are created before the core is built over the file. The source label set here is
    // what every accepted row shows in its source column, even when a case selects Baidu or
    // Map360.
    IntakeCore() {
        const QString databaseFile = m_dir.filePath(u"dwz.db"_s);
        DatabaseTables::create(databaseFile);
        m_core = std::make_unique<CollectorCore>(
            CollectorCore::Paths{m_dir.path(), databaseFile, m_dir.path()}, m_settings);
        m_core->intake().setSourceLabel(u"高德"_s);
        // Seeding the status makes a status left untouched visible in the checks.
        m_core->panel().detailStatus = kEarlierStatus;
    }

    CollectorCore& core() { return *m_core; }
    AppSettings& settings() { return m_settings; }
    RecordGridModel& grid() { return m_core->records(); }
    QString databaseFile() const { return m_core->paths().databaseFile; }
    QString status() const { return m_core->panel().detailStatus; }
    int count() const { return m_core->panel().recordCount; }

    // City, keyword and URL are the same for every offer, so cases only vary title, phone text,
    // address and coordinates.
    void offer(const QString& title, const QString& phone, const QString& address = u"长安街1号"_s,
               const QString& x = {}, const QString& y = {}) {
        m_core->intake().offer(title, phone, address, kCity, kKeyword, x, y, kUrl);
        // Without the flush the checks could run before the page's records reach the grid and the
        // archive.
        m_core->intake().flush(); // each offer stands for a page handed over
    }

    // Reads columns from Number up to but not including Count, in that order. The case test
    // expects ten cells: number, title, mobile, landline, address, city, keyword, source label,
    // coordinates and URL.
    QStringList gridRow(int row) {
        QStringList cells;
        for (int column = GridColumn::Number; column < GridColumn::Count; ++column)
            cells << grid().cell(row, column);
        return cells;
    }

private:
    // Declared before m_core, so the folder and settings exist for the core's whole life and are
    // destroyed only after it.
    QTemporaryDir m_dir;
    AppSettings m_settings;
    std::unique_ptr<CollectorCore> m_core;
};

// Defaults describe a plain Baidu record with landlines kept and contactless records dropped. An
// empty cells list means the record is expected to be dropped, leaving the grid, the count and the
// archive empty.
struct IntakeCase {
    const char* name;
    QString title;
    QString pMobile;
    QString address = u"长安街1号"_s;
    QString X = {};
    QString Y = {};
    SourceId source = SourceId::Baidu;
    bool dropLandlines = false;
    bool dropWithoutContact = true;
    QStringList titleWords = {};
    QStringList addressWords = {};
    // Accepted records: title, mobile, landline, address and coordinates cells of grid row 1.
    QStringList cells = {};
    // Left at its default, the case expects the status untouched, which is what a silent drop
    // does.
    QString status = kEarlierStatus;
};

// Worked cases: "138000000001" splits into the mobile "13800000000" and the landline "1"; "电话:"
// alone still counts as phone text; a landline-only record with dropLandlines on is dropped with a
// status quoting the untrimmed title and phone text.
TEST(RecordIntake, CleansFiltersAndSplitsEveryOfferedRecord) {
    const IntakeCase cases[] = {
        {.name = "two mobiles separated by a comma",
         .title = u"甲店"_s,
         .pMobile = u"13800000000,13900000000"_s,
         .cells = {u"甲店"_s, u"13800000000 13900000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "landline, semicolon, mobile",
         .title = u"甲店"_s,
         .pMobile = u"010-12345678;13800000000"_s,
         .cells = {u"甲店"_s, u"13800000000"_s, u"010-12345678"_s, u"长安街1号"_s, u""_s}},
        {.name = "twelve digits starting with 1",
         .title = u"甲店"_s,
         .pMobile = u"138000000001"_s,
         .cells = {u"甲店"_s, u"13800000000"_s, u"1"_s, u"长安街1号"_s, u""_s}},
        {.name = "label alone passes the no-contact filter",
         .title = u"甲店"_s,
         .pMobile = u"电话:"_s,
         .cells = {u"甲店"_s, u""_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "second label is Chinese text: silent drop",
         .title = u"甲店"_s,
         .pMobile = u"电话:13800000000 电话:010-1"_s},
        {.name = "Chinese in the phone text: silent drop",
         .title = u"甲店"_s,
         .pMobile = u"13800000000 转 8001"_s},
        {.name = "dropLandlineBox keeps only the mobile",
         .title = u"甲店"_s,
         .pMobile = u"010-1234,13800000000"_s,
         .dropLandlines = true,
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "dropLandlineBox drops a landline-only record",
         .title = u" 甲店 "_s,
         .pMobile = u"010-1234"_s,
         .dropLandlines = true,
         .status = u"过滤座机数据： 甲店  010-1234"_s},
        {.name = "no phone text with a title",
         .title = u" 甲店 "_s,
         .pMobile = u" \t"_s,
         .status = u"过滤没有联系方式数据： 甲店 "_s},
        {.name = "no phone text and no title", .title = u"  "_s, .pMobile = u""_s},
        {.name = "no phone text while dropNoContactBox is off",
         .title = u"甲店"_s,
         .pMobile = u""_s,
         .dropWithoutContact = false,
         .cells = {u"甲店"_s, u""_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "blank title: silent drop", .title = u" \t "_s, .pMobile = u"13800000000"_s},
        {.name = "title exclusion word",
         .title = u" 甲店分店 "_s,
         .pMobile = u"13800000000"_s,
         .titleWords = {u""_s, u"分店"_s},
         .status = u"标题排除：甲店分店"_s},
        {.name = "title exclusion is case-sensitive",
         .title = u"kfc 甲店"_s,
         .pMobile = u"13800000000"_s,
         .titleWords = {u"KFC"_s},
         .cells = {u"kfc 甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "address exclusion word",
         .title = u" 甲店"_s,
         .pMobile = u"13800000000"_s,
         .address = u" 人民路8号 "_s,
         .addressWords = {u"人民路"_s},
         .status = u"地址排除：人民路8号  甲店"_s},
        {.name = "empty exclusion words match nothing",
         .title = u"甲店"_s,
         .pMobile = u"13800000000"_s,
         .titleWords = {u""_s},
         .addressWords = {u""_s},
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "360 title suffix and address label removed",
         .title = u"甲店 - 详情>>"_s,
         .pMobile = u"13800000000"_s,
         .address = u"地址：长安街1号"_s,
         .source = SourceId::Map360,
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "360 clean-up only for the 360 source",
         .title = u"甲店 - 详情>>"_s,
         .pMobile = u"13800000000"_s,
         .source = SourceId::Baidu,
         .cells = {u"甲店 - 详情>>"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "X empty, Y given",
         .title = u"甲店"_s,
         .pMobile = u"13800000000"_s,
         .Y = u"39.90"_s,
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
        {.name = "both coordinates",
         .title = u"甲店"_s,
         .pMobile = u"13800000000"_s,
         .X = u"116.39"_s,
         .Y = u"39.90"_s,
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u"116.39,39.90"_s}},
        {.name = "title and address trimmed",
         .title = u"\t甲店 "_s,
         .pMobile = u"13800000000"_s,
         .address = u" 长安街1号\n"_s,
         .cells = {u"甲店"_s, u"13800000000"_s, u""_s, u"长安街1号"_s, u""_s}},
    };
    // Every case gets a fresh core and database, so an accepted record of one case can never count
    // as a duplicate in the next.
    for (const IntakeCase& c : cases) {
        IntakeCore fixture;
        RunInputs& run = fixture.core().inputs();
        ControlPanelState& form = fixture.core().panel();
        // All filter settings are applied before the offer: exclusion words live in the run
        // inputs, the two drop flags in the control panel.
        fixture.core().source().select(c.source);
        run.excludeTitleWords = c.titleWords;
        run.excludeAddressWords = c.addressWords;
        form.dropLandlines = c.dropLandlines;
        form.dropWithoutContact = c.dropWithoutContact;

        fixture.offer(c.title, c.pMobile, c.address, c.X, c.Y);

        // Acceptance moves the status, the panel count, the grid row counter and the archive count
        // together; a drop, silent or told, touches none of them.
        const bool accepted = !c.cells.isEmpty();
        EXPECT_EQ(fixture.status(), c.status) << c.name;
        EXPECT_EQ(fixture.count(), accepted ? 1 : 0) << c.name;
        EXPECT_EQ(fixture.grid().rowCounter(), accepted ? 1 : 0) << c.name;
        EXPECT_EQ(fixture.core().archive().count(), accepted ? 1 : 0) << c.name;
        if (accepted) {
            const QStringList& e = c.cells;
            // Row 1 is numbered "1". City, keyword, label and URL come from the fixture rather
            // than from the case.
            EXPECT_EQ(fixture.gridRow(1), (QStringList{u"1"_s, e[0], e[1], e[2], e[3], kCity,
                                                       kKeyword, u"高德"_s, e[4], kUrl}))
                << c.name;
        } else {
            // A dropped record must leave grid row 1 without a title.
            EXPECT_EQ(fixture.grid().cell(1, GridColumn::Title), QString()) << c.name;
        }
    }
}

// Expected values: for Amap the primary slot's deadTicks drop to 0 even when the record is
// dropped, while Baidu leaves them at 7. For either source emptyListCount goes to 0 only for an
// accepted record.
TEST(RecordIntake, FeedsTheAmapWatchdogAndResetsTheEmptyListCounter) {
    struct RunCase {
        const char* name;
        SourceId source;
        QString phone; // "" is dropped by the no-contact filter
        int deadTicks;
        int emptyListCount;
    };
    const RunCase cases[] = {
        {"Amap, dropped record", SourceId::Amap, u""_s, 0, 4},
        {"Amap, accepted record", SourceId::Amap, u"13800000000"_s, 0, 0},
        {"Baidu, dropped record", SourceId::Baidu, u""_s, 7, 4},
        {"Baidu, accepted record", SourceId::Baidu, u"13800000000"_s, 7, 0},
    };
    for (const RunCase& c : cases) {
        IntakeCore fixture;
        fixture.core().source().select(c.source);
        JobSlot& primary = fixture.core().slot(SlotRole::Primary);
        int& emptyListCount = fixture.core().source().pageRules().emptyListCount;
        // Non-zero starting values make a reset visible; a record that leaves them alone keeps 7
        // and 4.
        primary.deadTicks = 7;
        emptyListCount = 4;
        // Through the drivers' road into intake.
        fixture.core().offerRecord(Job{kCity, {}, u"餐饮"_s},
                                   PointRecord{u"甲店"_s, c.phone, u"长安街1号"_s, {}, {}, kUrl});
        fixture.core().intake().flush();
        EXPECT_EQ(primary.deadTicks, c.deadTicks) << c.name;
        EXPECT_EQ(emptyListCount, c.emptyListCount) << c.name;
    }
}

// The panel count goes on from 41 to 43, while grid numbering starts at 1 from the grid's own
// counter. gridRowCount is one more than the rows holding records: 2 records give 3.
TEST(RecordIntake, NumbersRowsAndCountsOnFromTheRecordCount) {
    IntakeCore fixture;
    fixture.core().panel().recordCount = 41;
    fixture.offer(u"甲店"_s, u"13800000000"_s);
    fixture.offer(u"乙店"_s, u"13900000000"_s);
    EXPECT_EQ(fixture.count(), 43);
    EXPECT_EQ(fixture.grid().gridRowCount(), 3);
    EXPECT_EQ(fixture.grid().cell(1, GridColumn::Number), u"1"_s);
    EXPECT_EQ(fixture.grid().cell(2, GridColumn::Number), u"2"_s);
    EXPECT_EQ(fixture.grid().rowCounter(), 2);
}

// Default address matches the fixture's, so cases differ only where they give another.
struct Offer {
    QString title;
    QString phone;
    QString address = u"长安街1号"_s;
};

// Phone mode: a second record is a duplicate when each phone part it has matches the first, so
// "13800000000" alone or "010-1" alone repeats "13800000000 010-1", but another landline does not.
// Without phone text the trimmed title and the address decide. AllFields mode needs title, address
// and phones to match after trimming and label removal.
TEST(RecordIntake, DropsDuplicatesOfGridRowsInBothModes) {
    struct DedupCase {
        const char* name;
        bool phoneMode;
        Offer first;
        Offer second;
        bool duplicate;
    };
    const DedupCase cases[] = {
        {"phone: same mobile, other landline",
         true,
         {u"甲店"_s, u"13800000000 010-1"_s},
         {u"乙店"_s, u"13800000000 010-2"_s},
         false},
        {"phone: same mobile, no landline",
         true,
         {u"甲店"_s, u"13800000000 010-1"_s},
         {u"乙店"_s, u"13800000000"_s},
         true},
        {"phone: same landline, no mobile",
         true,
         {u"甲店"_s, u"13800000000 010-1"_s},
         {u"乙店"_s, u"010-1"_s},
         true},
        {"phone: same mobile and landline",
         true,
         {u"甲店"_s, u"13800000000,010-1"_s},
         {u"乙店"_s, u"010-1;13800000000"_s},
         true},
        {"phone: no phone texts, same place", true, {u"甲店"_s, u""_s}, {u" 甲店 "_s, u""_s}, true},
        {"phone: no phone texts, other address",
         true,
         {u"甲店"_s, u""_s},
         {u"甲店"_s, u""_s, u"人民路8号"_s},
         false},
        {"title: same place, other address",
         false,
         {u"甲店"_s, u"13800000000"_s},
         {u"甲店"_s, u"13800000000"_s, u"人民路8号"_s},
         false},
        {"title: same place and phones",
         false,
         {u"甲店"_s, u"13800000000"_s},
         {u" 甲店"_s, u"电话:13800000000"_s, u"长安街1号 "_s},
         true},
        {"title: same place, other mobile",
         false,
         {u"甲店"_s, u"13800000000"_s},
         {u"甲店"_s, u"13900000000"_s},
         false},
        {"title: other place, same phones",
         false,
         {u"甲店"_s, u"13800000000"_s},
         {u"乙店"_s, u"13800000000"_s},
         false},
    };
    for (const DedupCase& c : cases) {
        IntakeCore fixture;
        // Turned off so the cases without phone text reach the duplicate check instead of the
        // no-contact filter.
        fixture.core().panel().dropWithoutContact = false;
        fixture.settings().setDedupMode(c.phoneMode ? AppSettings::DedupMode::Phone
                                                    : AppSettings::DedupMode::AllFields);
        fixture.offer(c.first.title, c.first.phone, c.first.address);
        fixture.offer(c.second.title, c.second.phone, c.second.address);

        // A duplicate keeps only the first record in the count and archive, and its status names
        // the second record's trimmed title.
        EXPECT_EQ(fixture.count(), c.duplicate ? 1 : 2) << c.name;
        EXPECT_EQ(fixture.status(),
                  c.duplicate ? u"去重："_s + c.second.title.trimmed() : kEarlierStatus)
            << c.name;
        EXPECT_EQ(fixture.core().archive().count(), c.duplicate ? 1 : 2) << c.name;
    }
}

// Titles are padded to four digits, so 7 gives "店0007", and phones follow the same pattern, giving
// eleven distinct digits per record; no offer here is a duplicate.
TEST(RecordIntake, GridCapLosesNoRecordAndRepeatsNoneInTheExport) {
    IntakeCore fixture;
    const auto title = [](int i) { return u"店%1"_s.arg(i, 4, 10, QChar(u'0')); };
    for (int i = 1; i <= 5000; ++i)
        fixture.offer(title(i), u"1380000%1"_s.arg(i, 4, 10, QChar(u'0')));
    // 5000 records fill the grid exactly to its cap without emptying it.
    EXPECT_EQ(fixture.grid().gridRowCount(), 5001);
    EXPECT_EQ(fixture.grid().cell(5000, GridColumn::Title), title(5000));

    // The 5001st record empties the grid and takes row 1, while the panel count keeps counting all
    // 5001.
    fixture.offer(title(5001), u"13900000000"_s);
    EXPECT_EQ(fixture.grid().gridRowCount(), 2);
    EXPECT_EQ(fixture.grid().rowCounter(), 1);
    EXPECT_EQ(fixture.gridRow(1).mid(0, 2), (QStringList{u"1"_s, title(5001)}));
    EXPECT_EQ(fixture.count(), 5001);

    // The archive holds every record, including those emptied from the grid, in the order offered.
    const QList<CollectedRecord> exported = fixture.core().archive().readAll();
    ASSERT_EQ(exported.size(), 5001);
    for (int i = 1; i <= 5001; ++i)
        ASSERT_EQ(exported[i - 1].title, title(i)) << "export position " << i;

    // Records emptied from the grid are still kept, so an equal one is still a duplicate.
    fixture.offer(title(1), u"13800000001"_s);
    EXPECT_EQ(fixture.count(), 5001);
    EXPECT_EQ(fixture.status(), u"去重："_s + title(1));
    // The duplicate is not written into row 2 after the record shown in row 1.
    EXPECT_TRUE(fixture.grid().cell(2, GridColumn::Title).isEmpty());
    EXPECT_EQ(fixture.core().archive().count(), 5001);
}

// Clearing in the idle state deletes the archive too, so the same title and phone are accepted
// again and numbered from row 1.
TEST(RecordIntake, ClearedGridNoLongerBlocksARecord) {
    IntakeCore fixture;
    fixture.offer(u"甲店"_s, u"13800000000"_s);
    fixture.core().panel().setState(RunState::Idle);
    fixture.core().control().clearRecords();
    EXPECT_EQ(fixture.core().archive().count(), 0);

    fixture.offer(u"甲店"_s, u"13800000000"_s);
    EXPECT_EQ(fixture.count(), 1);
    EXPECT_EQ(fixture.grid().cell(1, GridColumn::Title), u"甲店"_s);
    EXPECT_EQ(fixture.core().archive().readAll().size(), 1);
}

// The clear button deletes the archive, not only the grid: with records kept it asks first, and
// a no leaves every record, the grid, the count and the duplicate check as they were.
TEST(RecordIntake, ClearAsksBeforeDeletingKeptRecords) {
    // The confirmation callback records each question and answers with the current value of
    // answer, which later steps change.
    IntakeCore fixture;
    QStringList asked;
    bool answer = false;
    fixture.core().control().setClearConfirmation([&](const QString& question) {
        asked << question;
        return answer;
    });
    fixture.core().panel().setState(RunState::Idle);
    // With an empty archive the clear goes ahead without asking.
    fixture.core().control().clearRecords();
    EXPECT_TRUE(asked.isEmpty()) << "nothing kept, nothing to ask";

    fixture.offer(u"甲店"_s, u"13800000001"_s);
    fixture.offer(u"乙店"_s, u"13800000002"_s);
    fixture.offer(u"丙店"_s, u"13800000003"_s);
    fixture.offer(u"丁店"_s, u"13900000000"_s);
    ASSERT_EQ(fixture.core().archive().count(), 4);

    // A no leaves the archive, the panel count and grid row 4 as they were; the question quotes
    // the number of kept records, here 4.
    fixture.core().control().clearRecords();
    EXPECT_EQ(asked, QStringList{u"将删除已采集的 4 条数据（未导出的数据也会删除），是否继续？"_s});
    EXPECT_EQ(fixture.core().archive().count(), 4);
    EXPECT_EQ(fixture.count(), 4);
    EXPECT_EQ(fixture.grid().cell(4, GridColumn::Title), u"丁店"_s);
    // Offered again after the refused clear, the same record is still reported as a duplicate.
    fixture.offer(u"丁店"_s, u"13900000000"_s);
    EXPECT_EQ(fixture.status(), u"去重：丁店"_s) << "the kept records still count as duplicates";

    // A yes empties the archive, the count and the grid, and the question is asked exactly once
    // more.
    answer = true;
    fixture.core().control().clearRecords();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(fixture.core().archive().count(), 0);
    EXPECT_EQ(fixture.count(), 0);
    EXPECT_TRUE(fixture.grid().cell(1, GridColumn::Title).isEmpty());
}

// A record counts only once it is kept; a run stops at the first record it cannot keep.
TEST(RecordIntake, ArchiveFailureDropsTheRecordAndStopsTheRun) {
    // Runs once while collecting and once idle, since the failure is reported differently in each.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "during a run" : "outside a run");
        IntakeCore fixture;
        QStringList logged;
        QStringList messages;
        fixture.core().setLogSink([&](const QString& text) { logged << text; });
        QObject::connect(&fixture.core(), &CollectorCore::messageRequested,
                         [&](const QString& text) { messages << text; });
        fixture.core().panel().setState(running ? RunState::Running : RunState::Idle);
        // Dropping the table makes the append of the next record fail.
        SqliteConnection(fixture.databaseFile()).exec(u"DROP TABLE ditudata"_s);

        // Whatever the state, the record is neither counted nor shown, and the run is no longer
        // running afterwards.
        fixture.offer(u"甲店"_s, u"13800000000"_s);
        const QString reason = u"数据未能保存到数据库（数据库出错（no such table: ditudata））"_s;
        EXPECT_EQ(fixture.count(), 0);
        EXPECT_EQ(fixture.grid().rowCounter(), 0);
        EXPECT_TRUE(fixture.grid().cell(1, GridColumn::Title).isEmpty());
        EXPECT_FALSE(fixture.core().panel().running());
        // During a run the panel status and one message both carry "采集出错，已停止：" and the reason;
        // outside a run only the detail status carries the reason followed by "：" and the title,
        // and no message is sent.
        if (running) {
            EXPECT_EQ(fixture.core().panel().status, u"采集出错，已停止："_s + reason);
            EXPECT_EQ(messages, QStringList{u"采集出错，已停止："_s + reason});
        } else {
            EXPECT_EQ(fixture.status(), reason + u"：甲店"_s);
            EXPECT_TRUE(messages.isEmpty());
        }
        // The first logged line must name the missing table.
        ASSERT_FALSE(logged.isEmpty());
        EXPECT_TRUE(logged[0].contains(u"ditudata"_s)) << qPrintable(logged[0]);
    }
}

// Three records kept by an earlier run are reported by count; with none kept the status stays as
// it was.
TEST(RecordIntake, StartUpTellsHowManyRecordsWaitForExport) {
    struct StartCase {
        const char* name;
        int earlierRecords;
        QString status;
    };
    const StartCase cases[] = {
        {"earlier records kept", 3, u"上次采集的 3 条数据还在等待导出"_s},
        {"nothing kept", 0, kEarlierStatus},
    };
    for (const StartCase& c : cases) {
        IntakeCore fixture;
        // A second archive over the same file stands in for the run that kept the records before
        // this one.
        RecordArchive earlierRun(fixture.databaseFile());
        for (int i = 0; i < c.earlierRecords; ++i)
            earlierRun.append({u"店%1"_s.arg(i), {}, {}, {}, {}, {}, {}, {}, {}, {}});
        fixture.core().intake().reportArchivedRecords();
        EXPECT_EQ(fixture.status(), c.status) << c.name;
    }
}

} // namespace

namespace {

// Records of an earlier run, numbered by their titles "店0", "店1", … in the order kept.
void keepEarlierRecords(const QString& databaseFile, int records) {
    // Every record has the same phone, an address numbered like its title, and coordinates that
    // the grid shows as "116.4,39.9".
    std::vector<CollectedRecord> kept;
    for (int i = 0; i < records; ++i)
        kept.push_back({u"店%1"_s.arg(i), u"13800000000"_s, {}, u"长安街%1号"_s.arg(i), kCity,
                        kKeyword, u"高德"_s, u"116.4"_s, u"39.9"_s, kUrl});
    RecordArchive(databaseFile).append(kept);
}

} // namespace

// Showing kept records counts all of them but fills the grid only up to its cap with the newest.
// With cap + 7 kept, the first 7 are left out, so row 1 holds "店7" and the last row "店" followed
// by cap + 6.
TEST(RecordIntake, KeptRecordsFillTheGridUpToItsCapAndCountWhole) {
    constexpr int cap = RecordGridModel::MaxGridRows;
    struct KeptCase {
        const char* name;
        int kept;
        QString firstTitle; // grid row 1
        QString lastTitle;  // the last grid row that holds a record
    };
    const KeptCase cases[] = {
        {"nothing kept", 0, QString(), QString()},
        {"a few kept", 3, u"店0"_s, u"店2"_s},
        {"as many as the grid holds", cap, u"店0"_s, u"店%1"_s.arg(cap - 1)},
        {"more than the grid holds: the newest", cap + 7, u"店7"_s, u"店%1"_s.arg(cap + 6)},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeCore fixture;
        keepEarlierRecords(fixture.databaseFile(), c.kept);
        ASSERT_TRUE(fixture.core().intake().showKeptRecords());
        const int shown = std::min(c.kept, cap);
        EXPECT_EQ(fixture.count(), c.kept);
        EXPECT_EQ(fixture.grid().rowCounter(), shown);
        EXPECT_EQ(fixture.grid().cell(1, GridColumn::Title), c.firstTitle);
        // With nothing kept, shown is 0, so row 1 is read and must be empty.
        EXPECT_EQ(fixture.grid().cell(std::max(shown, 1), GridColumn::Title), c.lastTitle);
        EXPECT_TRUE(fixture.grid().cell(shown + 1, GridColumn::Title).isEmpty());
        if (shown > 0) {
            EXPECT_EQ(fixture.gridRow(shown).mid(0, 3),
                      (QStringList{QString::number(shown), c.lastTitle, u"13800000000"_s}));
            EXPECT_EQ(fixture.grid().cell(shown, GridColumn::Coordinates), u"116.4,39.9"_s);
        }

        // The next record goes on after them: below them, or into a grid emptied at its cap.
        fixture.offer(u"新店"_s, u"13900000000"_s);
        EXPECT_EQ(fixture.count(), c.kept + 1);
        // A grid full at its cap is emptied by the next record, which goes to row 1; otherwise it
        // goes just below the kept records.
        const int next = shown == cap ? 1 : shown + 1;
        EXPECT_EQ(fixture.grid().cell(next, GridColumn::Title), u"新店"_s);
        EXPECT_EQ(fixture.grid().cell(next, GridColumn::Number), QString::number(next));
    }
}

// The offered record and the two kept ones are all in the archive, so showing kept records twice
// still yields three rows, starting with "甲店", rather than adding a second copy of them.
TEST(RecordIntake, KeptRecordsShownAgainReplaceTheGridInsteadOfAddingToIt) {
    IntakeCore fixture;
    fixture.offer(u"甲店"_s, u"13900000001"_s);
    keepEarlierRecords(fixture.databaseFile(), 2);
    ASSERT_TRUE(fixture.core().intake().showKeptRecords());
    ASSERT_TRUE(fixture.core().intake().showKeptRecords());
    EXPECT_EQ(fixture.count(), 3);
    EXPECT_EQ(fixture.grid().rowCounter(), 3);
    EXPECT_EQ(fixture.grid().cell(1, GridColumn::Title), u"甲店"_s);
    EXPECT_EQ(fixture.grid().cell(3, GridColumn::Title), u"店1"_s);
    EXPECT_TRUE(fixture.grid().cell(4, GridColumn::Title).isEmpty());
}
