#include "common/BeijingDate.h"
#include "core/RunState.h"
#include "sources/tencent/TencentDriver.h"
#include "support/SimRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kKey1 = u"K1AAA-BBBBB-CCCC1"_s;
const QString kKey2 = u"K2AAA-BBBBB-CCCC2"_s;
const QDate kToday(2026, 12, 14);

// The key of every place-search request, in request order.
QStringList keysAsked(const QStringList& requests) {
    static const QRegularExpression key(u"^/ws/place/v1/search\\?.*&key=([^&]*)&"_s);
    QStringList keys;
    for (const QString& request : requests)
        if (const QRegularExpressionMatch m = key.match(request); m.hasMatch())
            keys << m.captured(1);
    return keys;
}

// The keys of a case (one a line), the simulator's limits by key, and app.ini before the run.
struct KeySetup {
    const char* name;
    QString keys;
    QList<std::pair<QString, QString>> limits;
    QByteArray ini;
};

// One Tencent run of three jobs (许昌市 and two of its districts, 23 shops in all) with the keys
// and the simulator's limits of a case; what the run showed is kept.
struct KeyRun {
    explicit KeyRun(const KeySetup& setup) : KeyRun(setup.keys, setup.limits, setup.ini) {}
    KeyRun(const QString& keys, const QList<std::pair<QString, QString>>& limits,
           const QByteArray& ini = {}) {
        if (!ini.isEmpty()) {
            QDir(f.folder()).mkpath(u"app"_s);
            QFile file(AppSettings::iniPathIn(f.folder()));
            if (file.open(QIODevice::WriteOnly))
                file.write(ini);
            file.close();
            f.settings().load(f.folder());
        }
        f.settings().setKey(keys);
        for (const auto& [key, limit] : limits)
            EXPECT_TRUE(f.sim.setKeyLimits(key, limit));
        f.core().setLogSink([this](const QString& text) { log << text; });
        QObject::connect(&f.core().control(), &RunController::runEnded,
                         [this](const RunOutcome& outcome) { ending = outcome; });
        f.core().panel().countyLevel = false;
        ended = f.runToEnd(SourceId::Tencent, u"许昌市"_s, u"超市"_s);
        f.core().source().stopDrivers();
        asked = keysAsked(f.sim.requests());
    }

    // Before the run, so that what the run reports while it is destroyed still has a place.
    QStringList log;
    std::optional<RunOutcome> ending;
    bool ended = false;
    QStringList asked;
    SimRun f;
};

} // namespace

class TencentKeyRun : public ::testing::Test {
protected:
    void SetUp() override { qputenv("DOZEVEVAZA_TEST_DATE", "2026-12-14"); }
    void TearDown() override { qunsetenv("DOZEVEVAZA_TEST_DATE"); }
};

// Answers about the key are not failed requests: the page is asked again, after a wait or with
// the next key, and the run collects everything.
TEST_F(TencentKeyRun, AnswersAboutTheKeyAskThePageAgain) {
    const QString yesterdaysMark = u"[B]\nqqKeySpent=%1@2026-12-13\n"_s.arg(kKey1);
    const struct {
        KeySetup setup;
        QStringList keysUsed; // keys asked, in first-use order
    } cases[] = {
        {{"120 then 0", kKey1, {{kKey1, u"busy=1"_s}}, {}}, {kKey1}},
        {{"121 on key 1 then 0 on key 2", kKey1 + u'\n' + kKey2, {{kKey1, u"quota=0"_s}}, {}},
         {kKey1, kKey2}},
        {{"190 on key 1 and 0 on key 2", kKey1 + u'\n' + kKey2, {{kKey1, u"invalid=1"_s}}, {}},
         {kKey1, kKey2}},
        {{"a key spent yesterday is used again today", kKey1, {}, yesterdaysMark.toUtf8()},
         {kKey1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup.name);
        KeyRun run(c.setup);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.f.core().panel().status.toStdString(), "已完成");
        EXPECT_EQ(run.f.gridRows().size(), 23)
            << run.log.join(u'\n').toStdString() << "\n" << run.asked.join(u' ').toStdString();
        EXPECT_EQ(run.f.core().requestFailures().count(), 0);
        QStringList used;
        for (const QString& key : run.asked)
            if (!used.contains(key))
                used << key;
        EXPECT_EQ(used, c.keysUsed);
        EXPECT_TRUE(run.f.storedJobs().isEmpty());
        // Keys are named by their ends only.
        for (const QString& line : run.log)
            EXPECT_FALSE(line.contains(kKey1) || line.contains(kKey2)) << line.toStdString();
    }
}

TEST_F(TencentKeyRun, ASpentKeyIsMarkedForTodayAndAnInvalidOneNamedOnce) {
    {
        KeyRun spent(kKey1 + u'\n' + kKey2, {{kKey1, u"quota=0"_s}});
        EXPECT_EQ(spent.f.settings().keysSpentOn(kToday), QStringList{kKey1});
        EXPECT_EQ(spent.asked.count(kKey1), 1) << "a spent key is not asked again";
        EXPECT_EQ(spent.log.count(u"密钥 K1…C1 今日额度已用完"_s), 1)
            << spent.log.join(u'\n').toStdString();
    }
    {
        KeyRun invalid(kKey1 + u'\n' + kKey2, {{kKey1, u"invalid=1"_s}});
        EXPECT_EQ(invalid.log.count(u"密钥 K1…C1 无效：无效的key"_s), 1)
            << invalid.log.join(u'\n').toStdString();
        EXPECT_EQ(invalid.asked.count(kKey1), 1) << "an invalid key is set aside for the run";
        EXPECT_TRUE(invalid.f.settings().keysSpentOn(kToday).isEmpty());
    }
}

// A page the service keeps refusing as too busy is tried a few times and then counted as a
// failed request of the run, which goes on.
TEST_F(TencentKeyRun, TooManyRequestsUntilTheTriesRunOutFailsThePage) {
    KeyRun run(kKey1, {{kKey1, u"busy=%1"_s.arg(TencentDriver::BusyTries)}});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.f.core().requestFailures().count(), 1);
    EXPECT_EQ(run.f.core().panel().status.toStdString(),
              "已完成，有 1 次请求失败：腾讯地图返回错误 120：此key每秒请求量已达到上限");
    EXPECT_EQ(run.asked.size(), TencentDriver::BusyTries + 2) << "the two district jobs go on";
}

// With no usable key left the run stops, not finished: the job in hand and the later ones stay
// for a continuation, and the status says why.
TEST_F(TencentKeyRun, NoUsableKeyStopsTheRunWithItsJobsLeft) {
    const QString spentToday = u"[B]\nqqKeySpent=%1@2026-12-14\n"_s.arg(kKey1);
    const struct {
        KeySetup setup;
        QString status;
        int requests;
    } cases[] = {
        {{"121 on every key", kKey1 + u'\n' + kKey2,
          {{kKey1, u"quota=0"_s}, {kKey2, u"quota=0"_s}}, {}},
         u"所有密钥今日额度已用完，已停止：完成 0 个任务，还有 3 个没有完成"_s, 2},
        {{"one key refused, the other spent", kKey1 + u'\n' + kKey2,
          {{kKey1, u"invalid=1"_s}, {kKey2, u"quota=0"_s}}, {}},
         u"没有可用的密钥，已停止：完成 0 个任务，还有 3 个没有完成"_s, 2},
        {{"the only key was spent earlier today", kKey1, {}, spentToday.toUtf8()},
         u"所有密钥今日额度已用完，已停止：完成 0 个任务，还有 3 个没有完成"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup.name);
        KeyRun run(c.setup);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.f.core().panel().status.toStdString(), c.status.toStdString());
        ASSERT_TRUE(run.ending.has_value());
        EXPECT_EQ(run.ending->kind, RunOutcome::Kind::OutOfKeys);
        EXPECT_EQ(run.asked.size(), c.requests);
        EXPECT_EQ(run.f.storedJobs(), (QStringList{u"许昌市@@@@@@超市"_s, u"许昌市@@@魏都区@@@超市"_s,
                                                   u"许昌市@@@建安区@@@超市"_s}));
        EXPECT_TRUE(run.f.gridRows().isEmpty());
    }
}
