// The shared collection's two frequent calls on a loopback PostgreSQL server: taking a job and
// keeping a page of 20 records (by either de-duplication rule), each timed 1,000 times; prints the median and the 90th
// percentile. Starts a server of its own in a temporary folder, or uses the collection whose
// address is the first argument (it must be empty: the bench plans its own jobs).
#include "store/SharedCollection.h"
#include "support/PgTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRounds = 1000;
constexpr int kPageSize = 20;

void printFigures(const char* what, std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%s: median %.3f ms, 90th percentile %.3f ms (%zu calls)\n", what,
                milliseconds[milliseconds.size() / 2], milliseconds[milliseconds.size() * 9 / 10],
                milliseconds.size());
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
    return 0;
}
