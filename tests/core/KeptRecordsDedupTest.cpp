/*
 * Drives a whole CollectorCore over a temporary database to check de-duplication across the grid,
 * the archive and earlier program starts. Each story is a list of steps: offers, pages, restarts,
 * clears, rule switches and grid filling. std::visit applies each step to one KeptRecords. The
 * archive is then flushed, read back and compared with the expected "title/source" rows.
 */
#include "core/CollectorCore.h"
#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

// De-duplication covers every record kept since the last clear, wherever it is now: the grid,
// the archive past the grid cap, or the archive of an earlier program start. What the export
// reads is checked after each story.
namespace {

struct Offer {
    QString title;
    QString phone;
    // Every offer carries this source label unless it names another.
    QString source = u"高德"_s;
};
// The records of one page, handed over together (one batch).
struct Page {
    QList<Offer> offers;
};
struct Restart {};
struct Clear {};
struct UsePhoneRule {
    bool phone;
};
// Fills the grid past its cap with records of their own.
struct FillPastGridCap {};
using Step = std::variant<Offer, Page, Restart, Clear, UsePhoneRule, FillPastGridCap>;

// The temporary folder, the database path and the settings live for the whole story, and only the
// core is rebuilt on a restart. A restarted core therefore sees the records an earlier one kept,
// under the same de-duplication setting.
class KeptRecords {
public:
    KeptRecords() : m_database(m_dir.filePath(u"dwz.db"_s)) {
        DatabaseTables::create(m_database);
        startProgram();
    }

    void run(const Step& step) {
        std::visit([this](const auto& s) { apply(s); }, step);
    }

    // "title/source" of every exported record, in export order, without the filler records.
    QStringList exported() {
        // Offers may still wait in the intake, so they are flushed before the archive is read.
        m_core->intake().flush();
        QStringList rows;
        for (const CollectedRecord& record : m_core->archive().readAll())
            if (!record.title.startsWith(u"填充"_s))
                rows << record.title + u'/' + record.source;
        return rows;
    }

private:
    void startProgram() {
        // The old core is destroyed before the new one is made, so two cores never exist on the
        // same database at once.
        m_core.reset();
        m_core = std::make_unique<CollectorCore>(
            CollectorCore::Paths{m_dir.path(), m_database, m_dir.path()}, m_settings);
    }
    void offer(const Offer& o) {
        m_core->intake().setSourceLabel(o.source);
        m_core->intake().offer(o.title, o.phone, u"长安街1号"_s, u"北京市"_s, u"餐饮 "_s, {}, {},
                               {});
    }
    void apply(const Offer& o) {
        offer(o);
        // A single offer is flushed at once, like a page of one record.
        m_core->intake().flush();
    }
    void apply(const Page& page) {
        for (const Offer& o : page.offers)
            offer(o);
        m_core->intake().flush();
    }
    void apply(Restart) { startProgram(); }
    void apply(Clear) { m_core->control().clearRecords(); }
    void apply(UsePhoneRule rule) {
        m_settings.setDedupMode(rule.phone ? AppSettings::DedupMode::Phone
                                           : AppSettings::DedupMode::AllFields);
    }
    void apply(FillPastGridCap) {
        // Each filler has its own title and phone, so none is a duplicate of another or of the
        // shops. For example, i = 7 gives the phone 13700000007. Their "填充" titles keep them out
        // of exported().
        for (int i = 0; i < RecordGridModel::MaxGridRows; ++i)
            offer({u"填充%1"_s.arg(i), u"1370000%1"_s.arg(i, 4, 10, QChar(u'0'))});
        m_core->intake().flush();
    }

    // m_dir is declared before m_database, so the folder exists when the constructor's initializer
    // asks it for the database path.
    QTemporaryDir m_dir;
    QString m_database;
    AppSettings m_settings;
    std::unique_ptr<CollectorCore> m_core;
};

TEST(KeptRecordsDedup, EachPlaceIsExportedOnce) {
    const Offer shopA{u"甲店"_s, u"13800000001"_s};
    const Offer shopB{u"乙店"_s, u"13800000002"_s};
    const Offer shopAFromBaidu{u"甲店"_s, u"13800000001"_s, u"百度"_s};
    struct Story {
        const char* name;
        QList<Step> steps;
        QStringList exported;
    };
    // Under the phone rule, "甲店分店" with shopA's phone is dropped even though shopA was kept before
    // a restart. Switched back to all fields, the same phone under a new title is a new place. A
    // clear lets shopA be kept once more, and that copy still blocks it after a restart.
    const Story stories[] = {
        {"offered again after the grid cap emptied the grid",
         {shopA, FillPastGridCap{}, shopA, shopB},
         {u"甲店/高德"_s, u"乙店/高德"_s}},
        {"collected again after a program restart",
         {shopA, Restart{}, shopA, shopB, Restart{}, shopB},
         {u"甲店/高德"_s, u"乙店/高德"_s}},
        {"the same place from two sources", {shopA, shopAFromBaidu}, {u"甲店/高德"_s}},
        {"twice on one page", {Page{{shopA, shopB, shopA}}}, {u"甲店/高德"_s, u"乙店/高德"_s}},
        {"rule switched between runs: the phone rule sees the earlier run's phones",
         {shopA, Restart{}, UsePhoneRule{true}, Offer{u"甲店分店"_s, u"13800000001"_s}},
         {u"甲店/高德"_s}},
        {"rule switched back: the same phone under another title is a new place",
         {UsePhoneRule{true}, shopA, UsePhoneRule{false}, Offer{u"甲店分店"_s, u"13800000001"_s}},
         {u"甲店/高德"_s, u"甲店分店/高德"_s}},
        {"cleared, then collected again",
         {shopA, Clear{}, shopA, Restart{}, shopA},
         {u"甲店/高德"_s}},
    };
    for (const Story& story : stories) {
        // A fresh program for each story, so each gets its own folder, database and settings.
        KeptRecords program;
        for (const Step& step : story.steps)
            program.run(step);
        EXPECT_EQ(program.exported(), story.exported) << story.name;
    }
}

} // namespace
