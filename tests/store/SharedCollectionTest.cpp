// A shared collection against a real PostgreSQL server that this program starts for itself (one
// server for all of its cases). Every case runs in a database of its own and ends with the same
// checks: the queue's figures and every place kept once.
#include "store/PgConnection.h"
#include "store/SharedCollection.h"
#include "store/SharedStoreError.h"
#include "support/PgServerEnvironment.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Registering here, during static initialization, has the server environment set up before any
// case runs.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);
// A reference to the environment's own pointer, so it sees the server once the environment has set
// it.
PgTestServer*& g_server = PgServerEnvironment::server();

// Jobs are numbered from 0; odd-numbered jobs carry a district and even-numbered ones have none.
QList<Job> jobs(int count) {
    QList<Job> list;
    for (int i = 0; i < count; ++i)
        list.append(Job(u"许昌市"_s, i % 2 ? u"魏都区"_s : QString(), u"超市"_s, i));
    return list;
}

// Source 4 for one city and one keyword. Passing another keyword makes a request that differs from
// the default.
StoredRun request(const QString& keyword = u"超市"_s) {
    StoredRun run;
    run.sourceNumber = 4;
    run.cityMemo = u"许昌市"_s;
    run.keywordMemo = keyword;
    run.cities = {u"许昌市"_s};
    run.keywords = {keyword};
    return run;
}

// Place n of the fixture: its title names it, so "every place once" is a count of titles.
CollectedRecord place(int n) {
    // The mobile pads the number to four digits: place 7 gives 13800000007.
    return {u"第%1号店"_s.arg(n), u"1380000%1"_s.arg(n, 4, 10, QChar(u'0')), u"0374-%1"_s.arg(n),
            u"建设路%1号"_s.arg(n), u"许昌市"_s, u"超市 "_s, u"天地图"_s, u"113.8"_s, u"34.0"_s,
            QString()};
}

// Gives places first to first + count - 1; places(5, 15) gives places 5 to 19.
QList<CollectedRecord> places(int first, int count) {
    QList<CollectedRecord> list;
    for (int n = first; n < first + count; ++n)
        list.append(place(n));
    return list;
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Expected final figures: jobs done, jobs set aside, jobs waiting, and records kept.
struct Figures {
    qint64 done, setAside, waiting, records;
};

struct Scenario {
    const char* name;
    // Runs against the database at this address; what it gets wrong it reports with EXPECT.
    std::function<void(const QString& url)> run;
    Figures expected;
};

// Two workers start together through the latch and take jobs until none are left. Every one of the
// 10 job ids must appear exactly once across the two lists.
void raceThroughTheQueue(const QString& url) {
    SharedCollection(url).plan(request(), jobs(10));
    // Each worker appends only to its own list, so no list is written by both threads.
    QList<qint64> taken[2];
    std::latch ready(2);
    auto work = [&](int worker) {
        SharedCollection collection(url);
        const QString name = u"机器%1"_s.arg(worker);
        ready.arrive_and_wait();
        while (auto job = collection.take(name, 60)) {
            taken[worker].append(job->id);
            EXPECT_TRUE(collection.finish(job->id, name));
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    const QList<qint64> all = taken[0] + taken[1];
    EXPECT_EQ(all.size(), 10) << "a job was taken twice or not at all";
    EXPECT_EQ(QSet<qint64>(all.begin(), all.end()).size(), 10);
}

// The lease lasts 0.2 seconds. Renewing it every 100 ms keeps the job away from the second worker.
void leaseRunsOut(const QString& url) {
    SharedCollection first(url), second(url);
    first.plan(request(), jobs(1));
    auto job = first.take(u"甲"_s, 0.2);
    ASSERT_TRUE(job);
    // Renewed in time, the job stays with its worker past the first lease.
    for (int i = 0; i < 3; ++i) {
        pause(100);
        EXPECT_TRUE(first.renew(job->id, u"甲"_s, 0.2));
        EXPECT_FALSE(second.take(u"乙"_s, 0.2));
    }
    // After 300 ms without a renewal the lease has run out. The second worker then gets the same
    // job, with attempts reading 1.
    pause(300);
    auto again = second.take(u"乙"_s, 60);
    ASSERT_TRUE(again) << "a job whose lease ran out did not go back to the queue";
    EXPECT_EQ(again->id, job->id);
    EXPECT_EQ(again->attempts, 1);
    // The first worker's page still counts as places; its job is no longer its to end.
    EXPECT_EQ(first.keepPage(job->id, u"甲"_s, places(0, 5), false).size(), 5);
    EXPECT_FALSE(first.renew(job->id, u"甲"_s, 60));
    EXPECT_FALSE(first.finish(job->id, u"甲"_s));
    // Places 0 to 4 were already kept from the first worker's page, so of places 0 to 7 only 5, 6
    // and 7 are new: 3 here, 8 records in all.
    EXPECT_EQ(second.keepPage(again->id, u"乙"_s, places(0, 8), false).size(), 3);
    EXPECT_TRUE(second.finish(again->id, u"乙"_s));
}

// A failed job goes back to the queue. fail returns true only on the third attempt, and the later
// checks show the job set aside at that point.
void setAsideAfterThreeFailures(const QString& url) {
    SharedCollection collection(url);
    collection.plan(request(), jobs(2));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        auto job = collection.take(u"甲"_s, 60);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->job.number, 0) << "a failed job goes back to the front of the queue";
        EXPECT_EQ(collection.fail(job->id, u"甲"_s, u"服务器返回错误 502"_s), attempt == 3);
    }
    // With job 0 set aside, the next take gets job 1, the odd-numbered job that carries a
    // district.
    auto next = collection.take(u"甲"_s, 60);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->job.number, 1);
    EXPECT_EQ(next->job.district, u"魏都区"_s);
    EXPECT_TRUE(collection.finish(next->id, u"甲"_s));
    EXPECT_FALSE(collection.take(u"甲"_s, 60));
    const auto aside = collection.setAsideJobs();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].job.number, 0);
    EXPECT_EQ(aside[0].lastError, u"服务器返回错误 502"_s);
}

// Each worker takes one of the two jobs, then both keep pages over the same 100 places. Each place
// must be counted by exactly one worker.
void samePlacesAtOnce(const QString& url) {
    SharedCollection(url).plan(request(), jobs(2));
    qint64 kept[2] = {0, 0};
    std::latch ready(2);
    auto work = [&](int worker) {
        SharedCollection collection(url);
        const QString name = u"机器%1"_s.arg(worker);
        auto job = collection.take(name, 60);
        ASSERT_TRUE(job);
        ready.arrive_and_wait();
        // Pages of 20 over the same 100 places, the two workers a page apart.
        for (int page = 0; page < 10; ++page)
            kept[worker] +=
                collection.keepPage(job->id, name, places(((page + worker) % 5) * 20, 20), false).size();
        EXPECT_TRUE(collection.finish(job->id, name));
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(kept[0] + kept[1], 100) << "a place was counted twice or lost";
}

// The phone rule across pages and machines drops what a run's de-duplication drops: a record
// with both phone texts when a kept record has the same pair, one with only a mobile (or only a
// landline) when any kept record has that text; records without a phone by the whole record.
void phoneRuleAsARunHasIt(const QString& url) {
    SharedCollection first(url), second(url);
    first.plan(request(), jobs(2));
    auto job = first.take(u"甲"_s, 60);
    auto other = second.take(u"乙"_s, 60);
    ASSERT_TRUE(job && other);
    auto titled = [](const char* title, const char* mobile, const char* phone) {
        CollectedRecord r = place(0);
        r.title = QString::fromUtf8(title);
        r.mobile = QString::fromUtf8(mobile);
        r.phone = QString::fromUtf8(phone);
        return r;
    };
    struct Page {
        SharedCollection* by;
        QList<CollectedRecord> records;
        QStringList kept;
    };
    // Trace: a is kept. b's landline matches a, so b is dropped. On the second worker, c (same
    // landline) and d (a's mobile) are dropped. e's pair of phone texts is new, so e is kept, and
    // f has a new mobile, so f is kept. g's pair is new, so g is kept. h's landline matches g, so
    // h is dropped. The first i and j have no phone and are kept, and the second i, an identical
    // record, is dropped. That makes 6 records.
    const Page pages[] = {
        {&first, {titled("a", "13800000001", "0374-1"), titled("b", "", "0374-1")}, {u"a"_s}},
        {&second,
         {titled("c", "", "0374-1"), titled("d", "13800000001", ""), titled("e", "13800000001", "0374-2"),
          titled("f", "13900000009", "")},
         {u"e"_s, u"f"_s}},
        {&first,
         {titled("g", "13900000009", "0374-9"), titled("h", "", "0374-9"), titled("i", "", ""),
          titled("i", "", ""), titled("j", "", "")},
         {u"g"_s, u"i"_s, u"j"_s}},
    };
    for (const Page& page : pages) {
        // Each page goes with its own worker's job id and name.
        const qint64 id = page.by == &first ? job->id : other->id;
        QStringList kept;
        for (const CollectedRecord& record :
             page.by->keepPage(id, page.by == &first ? u"甲"_s : u"乙"_s, page.records, true))
            kept.append(record.title);
        EXPECT_EQ(kept, page.kept);
    }
    EXPECT_TRUE(first.finish(job->id, u"甲"_s));
    EXPECT_TRUE(second.finish(other->id, u"乙"_s));
}

void serverRestartsInTheMiddle(const QString& url) {
    auto collection = std::make_unique<SharedCollection>(url);
    collection->plan(request(), jobs(2));
    auto job = collection->take(u"甲"_s, 60);
    ASSERT_TRUE(job);
    ASSERT_EQ(collection->keepPage(job->id, u"甲"_s, places(0, 10), false).size(), 10);
    // Stopping the server mid-job makes keepPage fail as a lost connection, and makes a new
    // connection fail with a transient error.
    ASSERT_TRUE(g_server->stop());
    try {
        collection->keepPage(job->id, u"甲"_s, places(10, 10), false);
        ADD_FAILURE() << "a page was reported kept with the server down";
    } catch (const SharedStoreError& error) {
        EXPECT_EQ(error.kind(), SharedStoreError::Kind::ConnectionLost) << error.what();
    }
    try {
        SharedCollection down(url);
        ADD_FAILURE() << "connected to a stopped server";
    } catch (const SharedStoreError& error) {
        EXPECT_TRUE(error.isTransient()) << error.what();
    }
    ASSERT_TRUE(g_server->start());
    // The worker connects again and goes on with its job: the lease lives on the server.
    collection = std::make_unique<SharedCollection>(url);
    EXPECT_TRUE(collection->renew(job->id, u"甲"_s, 60));
    // Places 5 to 19: places 5 to 9 were kept before the stop, so 10 are new, giving 20 records in
    // all.
    EXPECT_EQ(collection->keepPage(job->id, u"甲"_s, places(5, 15), false).size(), 10);
    EXPECT_TRUE(collection->finish(job->id, u"甲"_s));
    // The second job is still waiting, and finishing it makes the figures show two done.
    auto last = collection->take(u"甲"_s, 60);
    ASSERT_TRUE(last);
    EXPECT_TRUE(collection->finish(last->id, u"甲"_s));
}

void planGivenTwice(const QString& url) {
    SharedCollection collection(url);
    // The first plan adds 3 jobs and the same plan again adds 0. A plan for another keyword is a
    // Conflict, and the stored request keeps the first plan.
    EXPECT_EQ(collection.plan(request(), jobs(3)), 3);
    EXPECT_EQ(SharedCollection(url).plan(request(), jobs(3)), 0);
    try {
        collection.plan(request(u"餐饮"_s), jobs(5));
        ADD_FAILURE() << "a second, different plan was taken";
    } catch (const SharedStoreError& error) {
        EXPECT_EQ(error.kind(), SharedStoreError::Kind::Conflict);
    }
    const auto stored = collection.request();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->keywords, QStringList{u"超市"_s});
    EXPECT_EQ(stored->sourceNumber, 4);
}

// Connecting with a password that is wrong, missing or from the environment, and to addresses
// that are not a server: each failure of its own kind, never a word of the password.
void passwords(const QString& url) {
    // The database name is the last path segment of the address.
    const QString database = url.section(u'/', -1);
    struct Attempt {
        QString url;
        QByteArray environmentPassword;
        std::optional<SharedStoreError::Kind> failure;
    };
    const QString secret = u"Wrong-Secret-42"_s;
    const Attempt attempts[] = {
        {g_server->url(database, secret), {}, SharedStoreError::Kind::LoginRefused},
        {g_server->url(database, QString()), {}, SharedStoreError::Kind::LoginRefused},
        {g_server->url(database, QString()), PgTestServer::kPassword, std::nullopt},
        {g_server->url(database, QString()), secret.toUtf8(), SharedStoreError::Kind::LoginRefused},
        {u"postgresql://dvz:%1@127.0.0.1:1/x"_s.arg(secret), {}, SharedStoreError::Kind::Unreachable},
        {u"postgresql://dvz:%1@[nonsense/x?sslmode=???"_s.arg(secret), {},
         SharedStoreError::Kind::BadAddress},
    };
    // Pointing PGPASSFILE at a missing file keeps a password file from supplying a password, so
    // only the address and PGPASSWORD count.
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.url.toStdString() + " PGPASSWORD=" + attempt.environmentPassword.toStdString());
        if (attempt.environmentPassword.isEmpty())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", attempt.environmentPassword);
        try {
            SharedCollection collection(attempt.url);
            EXPECT_FALSE(attempt.failure) << "connected";
        } catch (const SharedStoreError& error) {
            ASSERT_TRUE(attempt.failure) << error.what();
            EXPECT_EQ(error.kind(), *attempt.failure) << error.what();
            const QString text = QString::fromUtf8(error.what());
            EXPECT_FALSE(text.contains(secret)) << error.what();
            EXPECT_FALSE(text.contains(QLatin1String(PgTestServer::kPassword))) << error.what();
            EXPECT_TRUE(text.contains(u"共享采集"_s)) << error.what();
        }
    }
    // Both variables are removed so that later cases connect with the address alone.
    qunsetenv("PGPASSWORD");
    qunsetenv("PGPASSFILE");
}

// Each name also names the case's database and its test instance.
const Scenario kScenarios[] = {
    {"two_workers_race_to_the_last_job", raceThroughTheQueue, {10, 0, 0, 0}},
    {"a_lease_runs_out", leaseRunsOut, {1, 0, 0, 8}},
    {"set_aside_after_three_failures", setAsideAfterThreeFailures, {1, 1, 0, 0}},
    {"same_places_by_two_workers_at_once", samePlacesAtOnce, {2, 0, 0, 100}},
    {"phone_rule_across_pages_and_workers", phoneRuleAsARunHasIt, {2, 0, 0, 6}},
    {"server_restarts_in_the_middle", serverRestartsInTheMiddle, {2, 0, 0, 20}},
    {"plan_given_twice", planGivenTwice, {0, 0, 3, 0}},
    {"passwords_and_addresses", passwords, {0, 0, 0, 0}},
};

class SharedCollectionTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(SharedCollectionTest, EndsWithEveryPlaceOnce) {
    ASSERT_TRUE(g_server && g_server->isRunning()) << g_server->error().toStdString();
    const QString database = QString::fromLatin1(GetParam().name);
    // Each case gets a database of its own, named after it, so its figures start from nothing.
    g_server->createDatabase(database);
    const QString url = g_server->url(database);
    GetParam().run(url);

    SharedCollection collection(url);
    const SharedCollection::Figures figures = collection.figures();
    const Figures& expected = GetParam().expected;
    EXPECT_EQ(figures.done, expected.done);
    EXPECT_EQ(figures.setAside, expected.setAside);
    EXPECT_EQ(figures.waiting, expected.waiting);
    // Every case must end with no job still held by a worker.
    EXPECT_EQ(figures.inHand, 0);
    EXPECT_EQ(figures.records, expected.records);
    QSet<QString> titles;
    for (const CollectedRecord& record : collection.records())
        titles.insert(record.title);
    // Titles name places, so a count of distinct titles equal to the record count shows that no
    // place was kept twice.
    EXPECT_EQ(titles.size(), expected.records) << "a place was kept twice";
}

// The last argument names each instance after its scenario.
INSTANTIATE_TEST_SUITE_P(Cases, SharedCollectionTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
