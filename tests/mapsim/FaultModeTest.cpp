// Faults the simulator injects on purpose, and its control endpoints.
#include "SimHttp.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own simulator as a fixture member. SetUp stops the test with the simulator's
// error text when it did not start, so no request goes to a dead port.
class SimulatorControlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }
    MapSim m_sim;
};

// These are the request paths of the five services, as the program's drivers send them. Tencent
// and Tianditu are built by the SimHttp helpers; the other three are written out. A double blank
// in the job text means an empty district.
const std::string kTencent = tencentPath("餐饮 ", "广州市", 1);
const std::string kTianditu = tiandituPath("广州市  餐饮 ", 0);
const std::string kBaidu = "/baidu/?newmap=1&qt=s&wd=广州市  餐饮 &c=0&nn=0";
const std::string kMap360 = "/old/api?words=广州市  餐饮 &page=1";
const std::string kSogou = "/sogou/api?city=广州市&words=餐饮&page=1";

// NoAnswer covers both a dropped connection and an answer slower than the read time-out, because
// both leave simGet without any HTTP answer.
enum class Outcome { Normal, Status500, Broken, NoAnswer };

// The name becomes the test name, the mode is the word handed to setFault, and the path is the
// request sent while that fault is in force.
struct FaultCase {
    const char* name;
    const char* mode;
    std::string path;
    Outcome outcome;
};

// gtest finds this PrintTo by argument lookup, so failure messages show the case name instead of
// the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultModes : public SimulatorControlTest, public ::testing::WithParamInterface<FaultCase> {};

// The fault mode stays in force in the simulator until it is switched back. Each case checks the
// faulty answer, then sets "none" and expects the same path to answer normally again.
TEST_P(FaultModes, ServiceMisbehavesUntilSwitchedBack) {
    const FaultCase& c = GetParam();
    // ASSERT ends the case at once if the simulator refuses the mode word, since the outcome
    // checks would be meaningless.
    ASSERT_TRUE(m_sim.setFault(QString::fromLatin1(c.mode)));
    // A short read time-out stands in for the program's 10 s against the 15 s slow answer.
    const SimAnswer answer = simGet(m_sim, c.path, std::chrono::seconds(2));
    switch (c.outcome) {
    case Outcome::Normal:
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(QJsonDocument::fromJson(answer.body).isObject());
        break;
    case Outcome::Status500:
        EXPECT_EQ(answer.status, 500);
        break;
    // A broken answer still has status 200 and a body, but QJsonDocument::fromJson gives a null
    // document for text it cannot parse.
    case Outcome::Broken:
        EXPECT_EQ(answer.status, 200);
        EXPECT_FALSE(answer.body.isEmpty());
        EXPECT_TRUE(QJsonDocument::fromJson(answer.body).isNull());
        break;
    // Only `answered` is checked here, because status and body keep their defaults when nothing
    // came back.
    case Outcome::NoAnswer:
        EXPECT_FALSE(answer.answered);
        break;
    }

    // The healing request uses the default 5 s read time-out, so a "slow" fault left in force
    // would fail here.
    ASSERT_TRUE(m_sim.setFault(QStringLiteral("none")));
    const SimAnswer healed = simGet(m_sim, c.path);
    EXPECT_EQ(healed.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(healed.body).isObject());
}

// The lambda names each instance after its case, e.g.
// Modes/FaultModes.ServiceMisbehavesUntilSwitchedBack/DropSogou.
INSTANTIATE_TEST_SUITE_P(
    Modes, FaultModes,
    ::testing::Values(FaultCase{"None", "none", kTencent, Outcome::Normal},
                      FaultCase{"Http500Tencent", "http500", kTencent, Outcome::Status500},
                      FaultCase{"Http500Tianditu", "http500", kTianditu, Outcome::Status500},
                      FaultCase{"BrokenJsonTencent", "brokenjson", kTencent, Outcome::Broken},
                      FaultCase{"BrokenJsonTianditu", "brokenjson", kTianditu, Outcome::Broken},
                      FaultCase{"DropTencent", "drop", kTencent, Outcome::NoAnswer},
                      FaultCase{"DropTianditu", "drop", kTianditu, Outcome::NoAnswer},
                      FaultCase{"SlowTencent", "slow", kTencent, Outcome::NoAnswer},
                      FaultCase{"SlowTianditu", "slow", kTianditu, Outcome::NoAnswer},
                      FaultCase{"Http500Map360", "http500", kMap360, Outcome::Status500},
                      FaultCase{"BrokenJsonBaidu", "brokenjson", kBaidu, Outcome::Broken},
                      FaultCase{"DropSogou", "drop", kSogou, Outcome::NoAnswer},
                      FaultCase{"SlowBaidu", "slow", kBaidu, Outcome::NoAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatorControlTest, BrokenJsonStillCarriesQueryOk) {
    // The program looks for "query ok" before parsing; the cut answer must get past that check.
    ASSERT_TRUE(m_sim.setFault(QStringLiteral("brokenjson")));
    EXPECT_TRUE(simGet(m_sim, kTencent).body.contains("query ok"));
}

// A refused mode word leaves the previous mode ("none") in force, so the next Tencent request
// still gets 200.
TEST_F(SimulatorControlTest, UnknownFaultModeIsRefused) {
    EXPECT_FALSE(m_sim.setFault(QStringLiteral("sometimes")));
    EXPECT_EQ(simGet(m_sim, kTencent).status, 200);
}

// A second simulator started with a mode argument fails from its first request, without any
// setFault call. It runs next to the fixture's own simulator.
TEST_F(SimulatorControlTest, FaultGivenAtStartIsInForce) {
    MapSim failing(QStringLiteral("http500"));
    ASSERT_TRUE(failing.isRunning()) << failing.errorString().toStdString();
    EXPECT_EQ(simGet(failing, kTencent).status, 500);
}

// One answer held back: only the next request that matches waits, and only once.
TEST_F(SimulatorControlTest, OneMatchingAnswerIsHeldBack) {
    const std::string page2 = "/sogou/api?city=广州市&words=餐饮&page=2";
    // The 60 s hold is far past the 1 s read time-out, so the held request shows as unanswered.
    // kSogou asks for page=1 and does not match, so it is answered at once. The retry of page 2 is
    // answered because the hold is used up.
    ASSERT_TRUE(m_sim.delayNextAnswer(QStringLiteral("words=餐饮&page=2"), 60000));
    EXPECT_EQ(simGet(m_sim, kSogou, std::chrono::seconds(2)).status, 200) << "no match, no wait";
    EXPECT_FALSE(simGet(m_sim, page2, std::chrono::seconds(1)).answered);
    EXPECT_EQ(simGet(m_sim, page2, std::chrono::seconds(2)).status, 200) << "held once only";
    // An empty pattern and a negative delay are both refused.
    EXPECT_FALSE(m_sim.delayNextAnswer(QString(), 10));
    EXPECT_FALSE(m_sim.delayNextAnswer(QStringLiteral("page=2"), -1));
}

// The log keeps each service request's path and query with simGet's percent-encoding undone, in
// arrival order. The dropped second request is still listed, while the setFault calls between them
// leave no entry.
TEST_F(SimulatorControlTest, RequestLogListsDecodedServiceRequestsInOrder) {
    simGet(m_sim, tencentPath("餐饮 ", "广州市天河区", 1));
    m_sim.setFault(QStringLiteral("drop"));
    simGet(m_sim, tencentPath("餐饮 ", "广州市天河区", 2));
    m_sim.setFault(QStringLiteral("none"));
    const QStringList expected{
        QStringLiteral("/ws/place/v1/search?keyword=餐饮 &boundary=region(广州市天河区,0)"
                       "&key=ABCDE-FGHIJ-KLMNO&page_size=20&page_index=1&orderby=_distance"),
        QStringLiteral("/ws/place/v1/search?keyword=餐饮 &boundary=region(广州市天河区,0)"
                       "&key=ABCDE-FGHIJ-KLMNO&page_size=20&page_index=2&orderby=_distance")};
    EXPECT_EQ(m_sim.requests(), expected);

    // clearRequests empties the log, so a later check sees only requests made after it.
    m_sim.clearRequests();
    EXPECT_TRUE(m_sim.requests().isEmpty());
}

// writeHostsIni writes app/hosts.ini under the given folder. Every listed key maps to the
// simulator's base URL; baidu and sogou also get the /baidu and /sogou prefixes their paths above
// start with.
TEST_F(SimulatorControlTest, HostsFilePointsEveryServiceAtTheSimulator) {
    QTemporaryDir folder;
    ASSERT_TRUE(m_sim.writeHostsIni(folder.path()));
    QSettings hosts(folder.path() + QStringLiteral("/app/hosts.ini"), QSettings::IniFormat);
    hosts.beginGroup(QStringLiteral("hosts"));
    const QString base = m_sim.baseUrl();
    const QStringList keys{QStringLiteral("amap_api"), QStringLiteral("amap_web"),
                           QStringLiteral("map360"),   QStringLiteral("tencent"),
                           QStringLiteral("mapbar"),   QStringLiteral("tianditu"),
                           QStringLiteral("update"),   QStringLiteral("site")};
    for (const QString& key : keys)
        EXPECT_EQ(hosts.value(key).toString(), base) << key.toStdString();
    EXPECT_EQ(hosts.value(QStringLiteral("baidu")).toString(), base + QStringLiteral("/baidu"));
    EXPECT_EQ(hosts.value(QStringLiteral("sogou")).toString(), base + QStringLiteral("/sogou"));
}

} // namespace
