// The shared collection on a loopback PostgreSQL server:
// - its two frequent calls, taking a job and keeping a page of 20 records (by either
//   de-duplication rule), each timed 1,000 times: the median and the 90th percentile;
// - the tool's workers against the map simulator at a fixed pace: the jobs a second of one
//   worker and of three on the same plan of 300 jobs, and the ratio.
// Starts a server of its own in a temporary folder, or uses the server of the collection whose
// address is the first argument (its database must be empty: the bench plans its own jobs; the
// workers' rate needs a server the bench starts, which makes a database per plan).
#include "store/SharedCollection.h"
#include "support/MapSim.h"
#include "support/PgTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 1000;
constexpr int kPageSize = 20;
constexpr int kPlanJobs = 300;
// The services' pace scaled down to a quarter: each worker waits between requests a quarter of
// the real wait.
constexpr const char* kWorkerPace = "0.25";

void printFigures(const char* what, std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%s: median %.3f ms, 90th percentile %.3f ms (%zu calls)\n", what,
                milliseconds[milliseconds.size() / 2], milliseconds[milliseconds.size() * 9 / 10],
                milliseconds.size());
}

// Thirty cities and ten trades, one job each (no districts): 300 jobs of one or a few pages.
QStringList planArguments(const QString& address) {
    QStringList arguments = {u"--shared"_s, address, u"--plan"_s, u"--source"_s, u"tianditu"_s,
                             u"--no-county-level"_s};
    const QStringList cities = {
        u"广州市"_s, u"许昌市"_s, u"北京市"_s, u"上海市"_s, u"天津市"_s, u"重庆市"_s,
        u"成都市"_s, u"厦门市"_s, u"杭州市"_s, u"南京市"_s, u"武汉市"_s, u"长沙市"_s,
        u"郑州市"_s, u"西安市"_s, u"济南市"_s, u"青岛市"_s, u"沈阳市"_s, u"大连市"_s,
        u"福州市"_s, u"合肥市"_s, u"南昌市"_s, u"昆明市"_s, u"贵阳市"_s, u"南宁市"_s,
        u"太原市"_s, u"石家庄市"_s, u"兰州市"_s, u"银川市"_s, u"西宁市"_s, u"海口市"_s};
    const QStringList keywords = {u"餐饮"_s, u"超市"_s, u"酒店"_s, u"药店"_s, u"五金"_s,
                                  u"建材"_s, u"汽修"_s, u"花店"_s, u"书店"_s, u"茶叶"_s};
    for (const QString& city : cities)
        arguments << u"--city"_s << city;
    for (const QString& keyword : keywords)
        arguments << u"--keyword"_s << keyword;
    return arguments;
}

QProcess* startTool(const QStringList& arguments, const QString& folder, const char* pace) {
    auto* tool = new QProcess;
    tool->setProgram(QStringLiteral(DVZ_BUILD_DIR "/dozevevaza-cli"));
    tool->setArguments(arguments);
    tool->setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PGPASSWORD"_s, QString::fromLatin1(PgTestServer::kPassword));
    environment.insert(u"DOZEVEVAZA_TEST_PACE"_s, QString::fromLatin1(pace));
    tool->setProcessEnvironment(environment);
    tool->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool->closeReadChannel(QProcess::StandardOutput);
    tool->start();
    return tool;
}

// How long the given number of workers take for the plan, in a database of its own: until
// the last job is done, and until the last worker has ended (a worker that finds nothing to take
// while another's job is in hand waits and asks again). None when a tool failed.
struct WorkTimes {
    double lastJobDone = 0;
    double lastWorkerEnded = 0;
};
std::optional<WorkTimes> workPlan(PgTestServer& server, const MapSim& sim, int workers, int round) {
    const QString database = u"workers_%1_%2"_s.arg(workers).arg(round);
    server.createDatabase(database);
    const QString address = server.url(database, QString());
    QTemporaryDir folder;
    if (!sim.writeHostsIni(folder.path()))
        return std::nullopt;
    std::unique_ptr<QProcess> plan(startTool(planArguments(address), folder.path(), "1"));
    if (!plan->waitForFinished(120000) || plan->exitCode() != 0)
        return std::nullopt;
    const QStringList work = {u"--shared"_s, address, u"--work"_s, u"--key"_s,
                              u"TESTKEY-0123456789"_s, u"--hosts"_s,
                              folder.filePath(u"app/hosts.ini"_s)};
    SharedCollection watch(server.url(database));
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> tools;
    for (int i = 0; i < workers; ++i)
        tools.emplace_back(startTool(work, folder.path(), kWorkerPace));
    WorkTimes times;
    for (;;) {
        const SharedCollection::Figures figures = watch.figures();
        if (figures.done + figures.setAside >= kPlanJobs)
            break;
        if (std::all_of(tools.begin(), tools.end(),
                        [](const auto& tool) { return tool->state() == QProcess::NotRunning; }))
            return std::nullopt;
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
    times.lastJobDone = double(clock.elapsed()) / 1000;
    bool allDone = true;
    for (auto& tool : tools)
        allDone = tool->waitForFinished(1800000) && tool->exitCode() == 0 && allDone;
    times.lastWorkerEnded = double(clock.elapsed()) / 1000;
    if (!allDone)
        return std::nullopt;
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<PgTestServer> server;
    QString address = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (address.isEmpty()) {
        server = std::make_unique<PgTestServer>();
        if (!server->isRunning()) {
            std::fprintf(stderr, "shared_bench: %s\n", qPrintable(server->error()));
            return 1;
        }
        server->createDatabase(u"bench"_s);
        address = server->url(u"bench"_s);
    }
    try {
        SharedCollection collection(address);
        QList<Job> jobs;
        for (int i = 0; i < kRounds; ++i)
            jobs.append(Job{u"北京市"_s, u"第%1区"_s.arg(i), u"餐饮"_s, i});
        StoredRun run;
        run.sourceNumber = 1;
        run.cities = {u"北京市"_s};
        run.keywords = {u"餐饮"_s};
        collection.plan(run, jobs);

        std::vector<double> takes, pages, phonePages;
        QElapsedTimer clock;
        int place = 0;
        for (int round = 0; round < kRounds; ++round) {
            clock.start();
            const auto job = collection.take(u"bench"_s, 60);
            takes.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!job)
                return std::fprintf(stderr, "shared_bench: the queue ran dry\n"), 1;
            // One page by the whole-record rule, one by the phone rule, each of new places.
            for (const bool phoneRule : {false, true}) {
                QList<CollectedRecord> page;
                for (int i = 0; i < kPageSize; ++i, ++place)
                    page.append({u"第%1号店"_s.arg(place), u"138%1"_s.arg(place, 8, 10, QChar(u'0')),
                                 u"010-%1"_s.arg(place), u"长安街%1号"_s.arg(place), u"北京市"_s,
                                 u"餐饮 "_s, u"高德"_s, u"116.39"_s, u"39.90"_s, QString()});
                clock.start();
                collection.keepPage(job->id, u"bench"_s, page, phoneRule);
                (phoneRule ? phonePages : pages).push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            collection.finish(job->id, u"bench"_s);
        }
        printFigures("take a job", takes);
        printFigures("keep a page of 20 records", pages);
        printFigures("keep a page of 20 records by the phone rule", phonePages);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "shared_bench: %s\n", error.what());
        return 1;
    }
    if (!server) {
        std::printf("workers' rate: left out (it needs a server of the bench's own)\n");
        return 0;
    }
    MapSim sim;
    if (!sim.isRunning()) {
        std::fprintf(stderr, "shared_bench: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    const std::optional<WorkTimes> one = workPlan(*server, sim, 1, 0);
    const std::optional<WorkTimes> three = workPlan(*server, sim, 3, 0);
    if (!one || !three) {
        std::fprintf(stderr, "shared_bench: a worker failed\n");
        return 1;
    }
    for (const auto& [name, times] : {std::pair{"one worker:   ", *one}, {"three workers:", *three}})
        std::printf("%s %d jobs done in %.1f s, %.2f jobs/s (pace %s); last worker ended at "
                    "%.1f s\n",
                    name, kPlanJobs, times.lastJobDone, kPlanJobs / times.lastJobDone,
                    kWorkerPace, times.lastWorkerEnded);
    std::printf("three workers' rate: %.2f x one worker's (%.2f x until the last one ended)\n",
                one->lastJobDone / three->lastJobDone,
                one->lastWorkerEnded / three->lastWorkerEnded);
    return 0;
}
