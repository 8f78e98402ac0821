/*
 * Checks what happens when the program starts over a folder whose last run ended with jobs still
 * open. A reference run first collects all twelve city and keyword jobs without a break.
 * InterruptedRun then stops a second run after a few jobs and reads from RunStore which jobs are
 * still open. A fresh ProgramStart over the same folder is then offered the resume question
 * through offerToResume, with a scripted answer. A yes must bring back the panel, the kept records
 * and the progress figures, then run exactly the open jobs and end with the reference's rows; a no
 * must forget the run, keep the records and not ask again.
 */
#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "gui/ResumeQuestion.h"
#include "net/ServiceHosts.h"
#include "records/CollectedRecord.h"
#include "records/RecordGridModel.h"
#include "store/RecordArchive.h"
#include "store/RunStore.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"
#include "support/MapSim.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Four cities and three keywords, separated by newlines as the panel's memos hold them, give the
// run's 4 × 3 = 12 jobs.
const QString kCities = u"广州市\n北京市\n苏州市\n许昌市"_s;
const QString kKeywords = u"餐饮\n超市\n咖啡"_s;
// Must equal the city count times the keyword count, because finished counts and the tail of
// allJobs() are compared against it.
constexpr int kJobs = 12;

// The run's jobs by their search words, in run order: by city, then keyword.
QStringList allJobs() {
    QStringList jobs;
    // Cities form the outer loop, so the first three entries are the first city with each keyword.
    // The single space joining them is the form that askedJobs and the stored run's search words
    // are compared in.
    for (const QString& city : kCities.split(u'\n'))
        for (const QString& keyword : kKeywords.split(u'\n'))
            jobs << city + u' ' + keyword;
    return jobs;
}

// One start of the program over a kept folder, its services pointing at the simulator.
struct ProgramStart : CoreFixture {
    // The simulator writes its hosts file into the folder before ServiceHosts::forWorkingFolder is
    // built from that folder, so the core's services are aimed at the simulator from the start.
    ProgramStart(const QString& folder, const MapSim& sim) : CoreFixture(folder) {
        sim.writeHostsIni(folder);
        core().setHosts(ServiceHosts::forWorkingFolder(folder));
        core().setClock(RunClock(0.05));
    }

    // The run's inputs with filters that drop records, so that a resumed run must bring the
    // filters back to collect the same rows.
    void startRun() {
        // The filters are set on the panel before start, so they belong to the stored run; the
        // resume test checks that each one comes back.
        ControlPanelState& panel = core().panel();
        panel.excludeEdit = u"第05"_s;
        panel.excludeEditAddr = u"北京路"_s;
        panel.dropLandlines = true;
        start(SourceId::Tianditu, kCities, kKeywords);
    }

    bool waitForEnd() {
        // Polls the panel's running flag while processing events, for up to 120 s; false means the
        // run was still going at the deadline.
        return QTest::qWaitFor([this] { return !core().panel().running(); }, 120000);
    }

    QStringList archivedTitles() {
        QStringList titles;
        for (const CollectedRecord& r : core().archive().readAll())
            titles << r.title;
        return titles;
    }

    // One string per archived record, its fields joined with '|', in archive order. Comparing
    // these lists checks the values and also that no record is repeated or lost.
    QStringList archivedRows() {
        QStringList rows;
        for (const CollectedRecord& r : core().archive().readAll())
            rows << QStringList{r.title, r.mobile, r.phone, r.address, r.city, r.keyword}.join(
                u'|');
        return rows;
    }
};

// The titles in the grid's rows that hold a record.
QStringList shownTitles(const RecordGridModel& grid) {
    QStringList titles;
    // Starts at row 1 and includes rowCounter itself, so record rows are taken to be numbered from
    // 1.
    for (int row = 1; row <= grid.rowCounter(); ++row)
        titles << grid.cell(row, GridColumn::Title);
    return titles;
}

// The jobs the simulator was asked for, by their search words, each once in order of first ask.
QStringList askedJobs(const MapSim& sim) {
    // Takes the keyWord value out of each request's text; simplified() folds its spaces. Requests
    // without one are skipped, and a job asked several times is listed only at its first ask.
    static const QRegularExpression words(u"\"keyWord\":\"([^\"]*)\""_s);
    QStringList jobs;
    for (const QString& request : sim.requests()) {
        const QRegularExpressionMatch match = words.match(request);
        const QString job = match.hasMatch() ? match.captured(1).simplified() : QString();
        if (!job.isEmpty() && !jobs.contains(job))
            jobs << job;
    }
    return jobs;
}

// A run that a program start left behind with some jobs finished and some not: the program
// ended in the middle of a job.
struct InterruptedRun {
    MapSim sim;
    QTemporaryDir folder;
    // Filled by leave(); stays empty until it succeeds.
    QStringList unfinished; // search words of the jobs not finished

    // Starts a run in a ProgramStart that lives only for this call, waits until at least
    // finishedJobs jobs are finished, then reads the open run from the database file. Returning
    // destroys the ProgramStart while its run is still going. Returns false on a 60 s timeout or
    // when no open run is stored.
    bool leave(int finishedJobs) {
        ProgramStart first(folder.path(), sim);
        first.startRun();
        RunProgress& progress = first.core().progress();
        if (!QTest::qWaitFor([&] { return progress.finishedCount() >= finishedJobs; }, 60000))
            return false;
        const std::optional<StoredRun> run =
            RunStore(first.core().paths().databaseFile).unfinishedRun();
        if (!run)
            return false;
        unfinished = searchWordsOf(run->unfinished);
        // Finished means completed, not taken: the job in hand is still open.
        EXPECT_EQ(unfinished, allJobs().mid(progress.finishedCount()));
        return true;
    }
};

} // namespace

// Builds the reference in its own folder and simulator first; the block ends that program before
// the interrupted one is made.
TEST(ResumeAtStart, YesContinuesWithTheUnfinishedJobsAndEndsAsAnUninterruptedRun) {
    QStringList reference;
    {
        MapSim sim;
        QTemporaryDir folder;
        ProgramStart whole(folder.path(), sim);
        whole.startRun();
        ASSERT_TRUE(whole.waitForEnd());
        reference = whole.archivedRows();
        ASSERT_EQ(whole.core().progress().finishedCount(), kJobs);
        EXPECT_EQ(whole.core().control().unfinishedJobCount(), 0)
            << "a finished run is not offered";
    }
    ASSERT_FALSE(reference.isEmpty());

    InterruptedRun interrupted;
    ASSERT_TRUE(interrupted.leave(4));
    ASSERT_FALSE(interrupted.unfinished.isEmpty());
    ASSERT_LT(interrupted.unfinished.size(), kJobs);
    // Emptying the simulator's log here makes askedJobs see only what the resumed start asks for.
    interrupted.sim.clearRequests();

    ProgramStart next(interrupted.folder.path(), interrupted.sim);
    // Counted before answering: these are the records the interrupted run already archived.
    const qsizetype keptBefore = next.archivedRows().size();
    ASSERT_GT(keptBefore, 0);
    QStringList questions;
    QList<int> finishedSeen;
    RunProgress& progress = next.core().progress();
    // Logs every progress change, so the first entry shows where the figures start again and the
    // last shows where they end.
    QObject::connect(&progress, &RunProgress::changed,
                     [&] { finishedSeen << progress.finishedCount(); });
    // The callback returns true, which answers yes; the question must be asked once and name the
    // number of open jobs.
    offerToResume(next.core().control(), [&](const QString& question) {
        questions << question;
        return true;
    });
    EXPECT_EQ(questions, QStringList{u"上次采集还有 %1 个任务没有完成，是否继续采集？"_s.arg(
                             interrupted.unfinished.size())});
    const ControlPanelState& panel = next.core().panel();
    EXPECT_TRUE(panel.running());
    EXPECT_EQ(panel.recordCount, keptBefore) << "the kept records count from the start";
    EXPECT_EQ(shownTitles(next.core().records()), next.archivedTitles())
        << "and fill the grid";
    EXPECT_EQ(panel.source, SourceId::Tianditu);
    EXPECT_EQ(panel.cityMemo, kCities);
    EXPECT_EQ(panel.keywordMemo, kKeywords);
    EXPECT_EQ(panel.excludeEdit, u"第05"_s);
    EXPECT_EQ(panel.excludeEditAddr, u"北京路"_s);
    EXPECT_TRUE(panel.dropLandlines);
    ASSERT_TRUE(next.waitForEnd());

    EXPECT_EQ(askedJobs(interrupted.sim), interrupted.unfinished)
        << "exactly the unfinished jobs run, in their order";
    EXPECT_EQ(next.archivedRows(), reference) << "the same rows, each once";
    EXPECT_EQ(panel.recordCount, reference.size()) << "every kept record counts";
    EXPECT_EQ(shownTitles(next.core().records()), next.archivedTitles());
    ASSERT_FALSE(finishedSeen.isEmpty());
    // If 8 jobs were open, the first figure must be 12 − 8 = 4, not 0.
    EXPECT_EQ(finishedSeen.first(), kJobs - interrupted.unfinished.size())
        << "the figures go on from the jobs finished before";
    EXPECT_EQ(finishedSeen.last(), kJobs);
    EXPECT_EQ(next.core().control().unfinishedJobCount(), 0);
}

// Declining must leave the panel idle with empty memos, send the simulator nothing, drop the
// stored jobs but keep the archive, and skip the question on a second offer.
TEST(ResumeAtStart, NoForgetsTheRunKeepsTheRecordsAndIsNotAskedAgain) {
    InterruptedRun interrupted;
    ASSERT_TRUE(interrupted.leave(2));
    interrupted.sim.clearRequests();

    ProgramStart next(interrupted.folder.path(), interrupted.sim);
    const QStringList queued = next.storedJobs();
    const QStringList rows = next.archivedRows();
    ASSERT_FALSE(queued.isEmpty());
    QStringList questions;
    const auto answerNo = [&](const QString& question) {
        questions << question;
        return false;
    };
    offerToResume(next.core().control(), answerNo);
    EXPECT_EQ(questions.size(), 1);
    const ControlPanelState& panel = next.core().panel();
    EXPECT_FALSE(panel.running());
    EXPECT_TRUE(panel.cityMemo.isEmpty());
    EXPECT_TRUE(panel.keywordMemo.isEmpty());
    // Gives any run that starts by mistake 300 ms of events to reach the simulator's log.
    QTest::qWait(300);
    EXPECT_TRUE(interrupted.sim.requests().isEmpty()) << "nothing runs";
    EXPECT_TRUE(next.storedJobs().isEmpty()) << "the run's record, its jobs with it, is forgotten";
    EXPECT_EQ(next.archivedRows(), rows);

    // The same callback is offered again; the question count must stay at one.
    offerToResume(next.core().control(), answerNo);
    EXPECT_EQ(questions.size(), 1) << "a declined run is not offered again";
}
