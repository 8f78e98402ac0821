// The tool's roles on a shared collection, run as a process against a PostgreSQL server that
// this program starts for itself (one server for all of its cases).
#include "cli/CliProcess.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/SharedCollection.h"
#include "support/PgServerEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
