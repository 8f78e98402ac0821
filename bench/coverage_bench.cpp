// Collects the simulator's dense cities with and without splitting areas, per source that can
// search areas, and prints how much of each city a run found and how many requests it took,
// beside the ideal (the pages a service without a cap would need: places / page size).
//
//   build/coverage_bench [pace] [--amap]
//     pace    default 0.005: the drivers' ticks 200 times faster; a source that works through
//             browser pages runs ten times slower, so its page answers arrive before the ticks
//     --amap  also Amap, through the hidden browser windows (headless; a few minutes)
#include "browser/BrowserRuntime.h"
#include "core/AreaCoverageTally.h"
#include "core/CollectorCore.h"
#include "core/RunController.h"
#include "core/RunRequest.h"
#include "core/StartupChecks.h"
#include "gui/HiddenBrowsers.h"
#include "net/ServiceHosts.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"
#include "sources/amap/AmapDriver.h"
#include "sources/tencent/TencentDriver.h"
#include "sources/tianditu/TiandituDriver.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "support/MapSim.h"
#include "support/PhoneDigits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One source under test: the path prefix that its service requests start with in the simulator's
// request log, and its page size, which sets the ideal request count.
struct Source {
    SourceId id;
    const char* name;
    QString requestPath; // the service requests that count
    int pageSize;
};

// The result of one collect run: counts taken from the simulator, the archive and the area
// coverage tally, plus the run's wall time.
struct Outcome {
    qsizetype places = 0;
    qsizetype found = 0;     // places of the query in the archive
    qsizetype requests = 0;  // service requests of the run
    int areas = 0;
    int split = 0;
    // Areas still at the cap at the smallest size, as listed under each city.
    QList<AreaCoverageTally::CappedArea> capped;
    // Places neither found in the archive nor lying inside any capped area.
    qsizetype missingOutsideCapped = 0;
    double seconds = 0;
};

// Each call builds its own temporary folder, database and core, so the split and unsplit runs of a
// city share only the simulator. It runs the request to its end, then matches the simulator's
// places against the archive by phone digits.
Outcome collect(const MapSim& sim, const Source& source, const QString& city, bool splitAreas,
                double pace) {
    QTemporaryDir folder;
    // Written before setHosts below reads the folder's hosts through
    // ServiceHosts::forWorkingFolder.
    sim.writeHostsIni(folder.path());
    const bool usesBrowser = SourceRegistry::traits(source.id).usesBrowser;
    if (usesBrowser) {
        QDir(folder.path()).mkpath(u"libs"_s);
        QFile::copy(u"" DVZ_SOURCE_DIR "/resources/jqlite"_s, folder.filePath(u"libs/jqlite"_s));
    }
    const QString db = folder.filePath(u"dwz.db"_s);
    DatabaseTables::create(db);
    StartupChecks::writeDivisionListIfUnusable(folder.path()); // district jobs need it
    AppSettings settings;
    CollectorCore core({folder.path(), db, folder.path()}, settings);
    core.setHosts(ServiceHosts::forWorkingFolder(folder.path()));
    // Browser sources get ten times the pace, so a pace of 0.005 becomes 0.05 for them.
    core.setClock(RunClock(usesBrowser ? pace * 10 : pace));
    // Built only for browser sources, and kept alive until collect returns so the windows last
    // through the whole run.
    std::optional<HiddenBrowsers> browsers;
    if (usesBrowser)
        browsers.emplace(core, QString(), folder.filePath(u"cache"_s));
    // The simulator is shared by every run, so its log is cleared here to count only this run's
    // requests.
    sim.clearRequests();

    RunRequest request = RunRequest::fromEntries(source.id, {city}, {u"餐饮"_s});
    request.splitAreas = splitAreas;
    QEventLoop loop;
    // Connected before start so that a runEnded emitted while starting still stops the loop.
    QObject::connect(&core.control(), &RunController::runEnded, &loop, [&loop] { loop.exit(); });
    QElapsedTimer clock;
    clock.start();
    core.control().start(request);
    // If the run did not stay running after start, the loop is skipped, since nothing would end
    // it.
    if (core.panel().running())
        loop.exec();
    Outcome outcome;
    outcome.seconds = clock.elapsed() / 1000.0;

    QSet<QString> archived;
    // Records are keyed by the digits of mobile and phone together, and each place by the digits
    // of its tel. Matching therefore rests on phone numbers alone.
    for (const CollectedRecord& r : core.archive().readAll())
        archived.insert(phoneDigits(r.mobile + r.phone));
    // A city the simulator does not know gives an empty list, so places and found are both 0.
    const QJsonArray places = sim.places(city, u"餐饮"_s).value_or(QJsonArray());
    outcome.places = places.size();
    outcome.capped = core.areaCoverage().cappedAreas();
    for (const QJsonValue& place : places) {
        if (archived.contains(phoneDigits(place[u"tel"].toString()))) {
            ++outcome.found;
            continue;
        }
        const double lng = place[u"lng"].toDouble(), lat = place[u"lat"].toDouble();
        // A missed place that falls inside a capped area is put down to the cap, so only misses
        // outside every capped area are counted here.
        if (!std::ranges::any_of(outcome.capped, [&](const auto& c) { return c.area.contains(lng, lat); }))
            ++outcome.missingOutsideCapped;
    }
    // Each logged path that starts with the source's prefix adds one, because the bool converts to
    // 1.
    for (const QString& path : sim.requests())
        outcome.requests += path.startsWith(source.requestPath);
    outcome.areas = core.areaCoverage().searchedCount();
    outcome.split = core.areaCoverage().splitCount();
    return outcome;
}

// Guards against zero: found 450 of 600 prints 75.0 %, and 90 requests against an ideal of 30
// prints 3.00 x.
void print(const char* label, const Outcome& o, qsizetype ideal) {
    std::printf("  %-22s found %6lld of %6lld (%5.1f %%)  requests %5lld  (%.2f x ideal %lld)"
                "  %6.1f s\n",
                label, static_cast<long long>(o.found), static_cast<long long>(o.places),
                o.places ? 100.0 * double(o.found) / double(o.places) : 0.0,
                static_cast<long long>(o.requests), ideal ? double(o.requests) / double(ideal) : 0.0,
                static_cast<long long>(ideal), o.seconds);
}

} // namespace

int main(int argc, char** argv) {
    double pace = 0.005;
    bool withAmap = false;
    // Arguments may come in any order, and a later number overrides an earlier one.
    for (int i = 1; i < argc; ++i) {
        bool isNumber = false;
        const double value = QString::fromLocal8Bit(argv[i]).toDouble(&isNumber);
        if (std::strcmp(argv[i], "--amap") == 0) {
            withAmap = true;
        } else if (isNumber && value > 0) {
            pace = value;
        } else {
            std::printf("usage: coverage_bench [pace] [--amap]\n"
                        "  pace    the run clock's pace (default 0.005); browser sources run ten "
                        "times slower\n"
                        "  --amap  also Amap, through headless browser windows\n");
            // Exits with 0 for --help and 2 for any other unknown argument.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    // The browser windows of Amap need a platform even without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each variable is set only when the caller has not set it, and before the application object
    // below is created.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    BrowserRuntime::prepareBeforeApplication();
    QApplication app(argc, argv);
    // One simulator serves every source and city, and the program exits with 1 if it did not
    // start.
    MapSim sim(u"none"_s, u"coverage"_s);
    if (!sim.isRunning()) {
        std::fprintf(stderr, "mapsim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    QList<Source> sources = {
        {SourceId::Tencent, "Tencent", u"/ws/place/v1/search"_s,
         TencentDriver::areaLimits().pageSize},
        {SourceId::Tianditu, "Tianditu", u"/data/qpoi"_s, TiandituDriver::areaLimits().pageSize},
    };
    // Its city and area searches both ask /v3/place/ (text, polygon).
    if (withAmap)
        sources.append({SourceId::Amap, "Amap", u"/v3/place/"_s, AmapDriver::areaLimits().pageSize});
    const QString cities[] = {u"成都市"_s, u"厦门市"_s};
    for (const Source& source : sources) {
        for (const QString& city : cities) {
            std::printf("%s, %s 餐饮:\n", source.name, qPrintable(city));
            // The same city is collected twice, first without and then with splitting, so the two
            // lines printed below compare like with like.
            const Outcome before = collect(sim, source, city, false, pace);
            const Outcome after = collect(sim, source, city, true, pace);
            // Ceiling division: 1234 places with pages of 20 gives (1234 + 19) / 20 = 62 requests.
            const qsizetype ideal = (after.places + source.pageSize - 1) / source.pageSize;
            print("without splitting", before, ideal);
            print("split by area", after, ideal);
            std::printf("  areas searched %d, split %d, at the cap at the smallest size %lld; "
                        "places missed outside them %lld\n",
                        after.areas, after.split, static_cast<long long>(after.capped.size()),
                        static_cast<long long>(after.missingOutsideCapped));
            // Lists every area that stayed at the cap in the split run.
            for (const AreaCoverageTally::CappedArea& capped : after.capped)
                std::printf("    %s\n", qPrintable(AreaCoverageTally::describe(capped)));
        }
    }
    return 0;
}
