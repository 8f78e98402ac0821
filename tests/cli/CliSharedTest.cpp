// The tool's roles on a shared collection, run as a process against a PostgreSQL server that
// this program starts for itself (one server for all of its cases).
#include "cli/CliProcess.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/SharedCollection.h"
#include "support/MapSim.h"
#include "support/PgServerEnvironment.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);
PgTestServer*& g_server = PgServerEnvironment::server();

// The tool with the password where users are told to keep it: in the environment, not the URL.
CliOutcome runTool(const QStringList& arguments, const QString& password = QString::fromLatin1(PgTestServer::kPassword)) {
    QTemporaryDir folder;
    CliProcess tool(folder.path());
    tool.setEnvironmentValue(u"PGPASSFILE"_s, u"/nonexistent/pgpass"_s);
    tool.setEnvironmentValue(u"PGPASSWORD"_s, password);
    tool.start(arguments);
    return tool.finish(60000);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString fileText(const QString& path) {
    return QString::fromUtf8(fileBytes(path));
}

// The rows of a CSV export without their running numbers, which depend on the order kept.
QStringList rowsWithoutNumbers(const QString& csv) {
    QStringList rows;
    const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows << lines[i].section(u',', 1);
    rows.sort();
    return rows;
}

// Tencent jobs of 许昌市 against the simulator: the collection's plan, the workers' options and
// what one machine collects alone.
struct SharedRun {
    MapSim sim;
    QTemporaryDir folder;
    QString url;

    explicit SharedRun(const QString& database) {
        g_server->createDatabase(database);
        url = g_server->url(database, QString());
    }
    // The simulator's addresses written and the plan stored.
    bool planned() {
        return sim.isRunning() && sim.writeHostsIni(folder.path()) &&
               runTool(QStringList{u"--shared"_s, url, u"--plan"_s} + runOptions()).exitCode == 0;
    }
    QStringList runOptions() const {
        return {u"--source"_s, u"tencent"_s, u"--city"_s, u"许昌市"_s, u"--keyword"_s,
                u"超市"_s, u"--keyword"_s, u"酒店"_s};
    }
    QStringList machineOptions() const {
        return {u"--key"_s, u"TESTKEY-0123456789"_s, u"--hosts"_s,
                folder.filePath(u"app/hosts.ini"_s)};
    }
    std::unique_ptr<CliProcess> worker(const QStringList& more = {}, const char* pace = "0.01") {
        auto tool = std::make_unique<CliProcess>(folder.path());
        tool->setEnvironmentValue(u"PGPASSFILE"_s, u"/nonexistent/pgpass"_s);
        tool->setEnvironmentValue(u"PGPASSWORD"_s, QString::fromLatin1(PgTestServer::kPassword));
        tool->setEnvironmentValue(u"DOZEVEVAZA_TEST_PACE"_s, QString::fromLatin1(pace));
        tool->start(QStringList{u"--shared"_s, url, u"--work"_s} + machineOptions() + more);
        return tool;
    }
    // The collection ends as one machine's run would: every job done, the same rows, none twice.
    void expectAsOneMachine() {
        EXPECT_TRUE(status().contains(u"任务：已完成 14，进行中 0，等待 0，已搁置 0"_s))
            << status().toStdString();
        const QStringList shared = sharedRows();
        EXPECT_EQ(QSet<QString>(shared.begin(), shared.end()).size(), shared.size());
        EXPECT_EQ(shared, aloneRows());
    }
    // The rows one machine exports for the same run.
    QStringList aloneRows() {
        CliProcess tool(folder.path());
        tool.setEnvironmentValue(u"DOZEVEVAZA_TEST_PACE"_s, u"0.01"_s);
        tool.start(runOptions() + machineOptions() + QStringList{u"--out"_s, u"alone.csv"_s});
        const CliOutcome outcome = tool.finish(120000);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        return rowsWithoutNumbers(fileText(folder.filePath(u"alone.csv"_s)));
    }
    QStringList sharedRows() {
        const QString out = folder.filePath(u"shared.csv"_s);
        const CliOutcome outcome = runTool({u"--export-from"_s, url, u"--out"_s, out});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        return rowsWithoutNumbers(fileText(out));
    }
    QString status() { return runTool({u"--shared"_s, url, u"--status"_s}).out; }
};

class CliSharedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_server && g_server->isRunning()) << g_server->error().toStdString();
    }
};

TEST_F(CliSharedTest, PlanOnceStatusAndExportAsFromALocalDatabase) {
    g_server->createDatabase(u"cli_plan"_s);
    const QString url = g_server->url(u"cli_plan"_s, QString());
    const QStringList plan = {u"--shared"_s, url, u"--plan"_s, u"--source"_s, u"tencent"_s,
                              u"--city"_s, u"许昌市"_s, u"--keyword"_s, u"超市"_s};
    CliOutcome first = runTool(plan);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(u"新建 7 个任务"_s)) << first.err.toStdString();
    CliOutcome again = runTool(plan);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(u"新建 0 个任务，计划共 7 个任务"_s)) << again.err.toStdString();
    QStringList other = plan;
    other.replace(other.indexOf(u"超市"_s), u"酒店"_s);
    CliOutcome refused = runTool(other);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(u"另一个采集计划"_s)) << refused.err.toStdString();

    // Records kept by a worker, and the same records in a local dwz.db: one export each.
    QList<CollectedRecord> records = {
        {u"甲店, \"老字号\""_s, u"13800000001 13900000002"_s, u"0374-1234"_s, u"建设路1号"_s,
         u"许昌市"_s, u"超市 "_s, u"腾讯"_s, u"113.8"_s, u"34.0"_s, u"https://example.invalid/1"_s},
        {u"乙店"_s, QString(), u"0374-5678"_s, u"多行\n地址"_s, u"许昌市"_s, u"超市 "_s,
         u"腾讯"_s, QString(), QString(), QString()},
        {u"丙店"_s, u"13700000003"_s, QString(), u"魏都区"_s, u"许昌市"_s, u"超市 "_s, u"腾讯"_s,
         u"113.9"_s, u"34.1"_s, QString()}};
    {
        SharedCollection collection(g_server->url(u"cli_plan"_s));
        auto job = collection.take(u"甲"_s, 60);
        ASSERT_TRUE(job);
        ASSERT_EQ(collection.keepPage(job->id, u"甲"_s, records, false).size(), 3);
        ASSERT_TRUE(collection.finish(job->id, u"甲"_s));
    }
    CliOutcome status = runTool({u"--shared"_s, url, u"--status"_s});
    EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
    EXPECT_TRUE(status.out.contains(u"任务：已完成 1，进行中 0，等待 6，已搁置 0"_s))
        << status.out.toStdString();
    EXPECT_TRUE(status.out.contains(u"已保存数据：3 条"_s)) << status.out.toStdString();

    QTemporaryDir folder;
    const QString localDatabase = folder.filePath(u"dwz.db"_s);
    DatabaseTables::create(localDatabase);
    RecordArchive(localDatabase).append(records);
    for (const QString& suffix : {u"csv"_s, u"vcf"_s, u"txt"_s}) {
        const QString shared = folder.filePath(u"shared."_s + suffix);
        const QString local = folder.filePath(u"local."_s + suffix);
        CliOutcome fromShared = runTool({u"--export-from"_s, url, u"--out"_s, shared});
        CliOutcome fromLocal = runTool({u"--export-from"_s, localDatabase, u"--out"_s, local});
        EXPECT_EQ(fromShared.exitCode, 0) << fromShared.err.toStdString();
        EXPECT_EQ(fromLocal.exitCode, 0) << fromLocal.err.toStdString();
        EXPECT_EQ(fileBytes(shared), fileBytes(local)) << suffix.toStdString();
    }
}

// A plan that splits areas hands out each city with its rectangle, and its workers split too.
TEST_F(CliSharedTest, APlanThatSplitsAreasKeepsTheChoiceAndTheRectangles) {
    g_server->createDatabase(u"cli_split"_s);
    const CliOutcome plan =
        runTool({u"--shared"_s, g_server->url(u"cli_split"_s, QString()), u"--plan"_s,
                 u"--source"_s, u"tianditu"_s, u"--city"_s, u"厦门市"_s, u"--keyword"_s,
                 u"餐饮"_s, u"--split-areas"_s});
    ASSERT_EQ(plan.exitCode, 0) << plan.err.toStdString();
    SharedCollection collection(g_server->url(u"cli_split"_s));
    const std::optional<StoredRun> request = collection.request();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->splitAreas);
    const auto job = collection.take(u"甲"_s, 60);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->job.city, u"厦门市"_s);
    ASSERT_TRUE(job->job.area);
    EXPECT_TRUE(job->job.area->contains(118.09, 24.48));
}

TEST_F(CliSharedTest, WrongPasswordOrNoServerEndsWithTwoAndNeverShowsThePassword) {
    g_server->createDatabase(u"cli_refused"_s);
    const QString secret = u"Not-The-Password-7"_s;
    const QString noServer = u"postgresql://dvz@127.0.0.1:1/x"_s;
    struct Case {
        const char* name;
        QStringList arguments;
        QString password;
        QString message;
    };
    const QString withSecret = g_server->url(u"cli_refused"_s, secret);
    const QString plain = g_server->url(u"cli_refused"_s, QString());
    const Case cases[] = {
        {"wrong password in the address, status", {u"--shared"_s, withSecret, u"--status"_s},
         QString(), u"拒绝登录"_s},
        {"wrong password in the environment, plan",
         {u"--shared"_s, plain, u"--plan"_s, u"--source"_s, u"tencent"_s, u"--city"_s,
          u"许昌市"_s, u"--keyword"_s, u"超市"_s},
         secret, u"拒绝登录"_s},
        {"wrong password, work", {u"--shared"_s, plain, u"--work"_s}, secret, u"拒绝登录"_s},
        {"wrong password, export", {u"--export-from"_s, withSecret, u"--out"_s, u"/tmp/x.csv"_s},
         QString(), u"拒绝登录"_s},
        {"no server", {u"--shared"_s, noServer, u"--status"_s}, secret, u"无法连接"_s},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = runTool(c.arguments, c.password);
        EXPECT_EQ(outcome.exitCode, 2) << c.name;
        EXPECT_TRUE(outcome.err.contains(c.message)) << c.name << ": " << outcome.err.toStdString();
        EXPECT_FALSE(QString(outcome.err + outcome.out).contains(secret)) << c.name;
    }
}

} // namespace

namespace {

TEST_F(CliSharedTest, ThreeWorkersShareThePlanAndKeepWhatOneMachineWouldOnce) {
    SharedRun run(u"cli_three"_s);
    ASSERT_TRUE(run.planned()) << run.sim.errorString().toStdString();
    std::vector<std::unique_ptr<CliProcess>> workers;
    for (int i = 0; i < 3; ++i)
        workers.push_back(run.worker());
    int jobsDone = 0;
    for (auto& worker : workers) {
        const CliOutcome outcome = worker->finish(120000);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"共享采集没有等待的任务了"_s)) << outcome.err.toStdString();
        jobsDone += int(outcome.err.count(u"任务完成："_s));
    }
    EXPECT_EQ(jobsDone, 14); // each job of the plan once, whoever took it
    run.expectAsOneMachine();
}

// A worker killed in the middle of a job: its lease runs out, another worker finishes the job,
// and the collection ends as one machine's run would, with nothing twice.
TEST_F(CliSharedTest, AKilledWorkersJobIsFinishedByAnotherAfterItsLease) {
    SharedRun run(u"cli_killed"_s);
    ASSERT_TRUE(run.planned()) << run.sim.errorString().toStdString();
    // Slow enough that the first job is still in hand when the worker dies.
    std::unique_ptr<CliProcess> killed = run.worker({u"--lease"_s, u"2"_s}, "0.3");
    ASSERT_TRUE(killed->waitForErr(
        [](const QString& err) { return err.contains(u"领取任务"_s); }, 60000));
    killed->sendSignal(SIGKILL);
    killed->finish(10000);
    EXPECT_TRUE(run.status().contains(u"进行中 1"_s)) << run.status().toStdString();

    const CliOutcome other = run.worker({u"--lease"_s, u"2"_s})->finish(120000);
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_TRUE(other.err.contains(u"（第 2 次尝试）"_s)) << other.err.toStdString();
    run.expectAsOneMachine();
}

// A source that works through pages runs in the worker's own hidden browser windows.
TEST_F(CliSharedTest, AWorkerOfAPageDrivenSourceUsesItsHiddenBrowser) {
    SharedRun run(u"cli_amap"_s);
    ASSERT_TRUE(run.sim.isRunning() && run.sim.writeHostsIni(run.folder.path()));
    ASSERT_EQ(runTool({u"--shared"_s, run.url, u"--plan"_s, u"--source"_s, u"amap"_s, u"--city"_s,
                       u"广州市"_s, u"--keyword"_s, u"餐饮"_s})
                  .exitCode,
              0);
    const CliOutcome outcome = run.worker({}, "0.25")->finish(120000);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"任务完成：广州市  餐饮，保存 "_s)) << outcome.err.toStdString();
    const QStringList shared = run.sharedRows();
    EXPECT_GE(shared.size(), 10) << outcome.err.toStdString();
    EXPECT_TRUE(shared.first().contains(u",广州市,餐饮 ,高德,"_s)) << shared.first().toStdString();
}

// Ctrl-C gives the job in hand back untried: nothing is set aside for a stop.
TEST_F(CliSharedTest, CtrlCGivesTheJobBack) {
    SharedRun run(u"cli_interrupted"_s);
    ASSERT_TRUE(run.planned()) << run.sim.errorString().toStdString();
    std::unique_ptr<CliProcess> worker = run.worker({}, "1");
    ASSERT_TRUE(worker->waitForErr(
        [](const QString& err) { return err.contains(u"领取任务"_s); }, 60000));
    worker->interrupt();
    const CliOutcome outcome = worker->finish(60000);
    EXPECT_EQ(outcome.exitCode, 130) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"任务未完成，已交回"_s)) << outcome.err.toStdString();
    EXPECT_TRUE(run.status().contains(u"进行中 0，等待 14，已搁置 0"_s)) << run.status().toStdString();
}

// The server goes away in the middle of a run: the worker pauses, says so, connects again when
// the server is back and ends with everything kept once.
TEST_F(CliSharedTest, AWorkerPausesWhileTheServerIsDownAndGoesOn) {
    SharedRun run(u"cli_restart"_s);
    ASSERT_TRUE(run.planned()) << run.sim.errorString().toStdString();
    std::unique_ptr<CliProcess> worker = run.worker({}, "0.1");
    ASSERT_TRUE(worker->waitForErr(
        [](const QString& err) { return err.count(u"任务完成："_s) >= 2; }, 60000));
    ASSERT_TRUE(g_server->stop());
    const bool paused = worker->waitForErr(
        [](const QString& err) { return err.contains(u"与共享数据库的连接中断，采集暂停"_s); },
        60000);
    ASSERT_TRUE(g_server->start());
    EXPECT_TRUE(paused);
    const CliOutcome outcome = worker->finish(120000);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(u"已重新连接共享数据库，继续采集"_s)) << outcome.err.toStdString();
    run.expectAsOneMachine();
}

} // namespace
