// Fills an archive (dwz.db) with N records with coordinates (default 1,000,000; four sources,
// each with its own axis order and coordinate system, spread over eight cities), opens the map
// tab over it without a display and prints the time until the page shows its first points, the
// time until the whole map is ready (every point read and counted in the clusters the page has
// drawn), how long the page waits for the clusters of 200 random pans and zooms, the longest the
// window's event loop was held up meanwhile (with the main thread's own processor time in that
// gap, which tells work from waiting on a loaded machine), and the peak memory of this process
// and of the browser's processes (the page runs in a renderer process of its own, a descendant
// of this one).
//
//     build/map_bench [N [picture.png]]
//
// With a picture file, the tab is saved to it once the map is whole (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see the page in it).
//
// The archive is kept in map_bench_data/ beside the program, one for each N, and reused.
#include "browser/BrowserRuntime.h"
#include "gui/MapTab.h"
#include "sources/SourceCatalog.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct City {
    const char16_t* name;
    double lng;
    double lat;
};

constexpr City kCities[] = {
    {u"北京市", 116.40, 39.91}, {u"上海市", 121.47, 31.23}, {u"广州市", 113.26, 23.13},
    {u"深圳市", 114.06, 22.54}, {u"成都市", 104.07, 30.57}, {u"武汉市", 114.31, 30.59},
    {u"西安市", 108.94, 34.34}, {u"许昌市", 113.83, 34.03},
};
constexpr SourceId kSources[] = {SourceId::Amap, SourceId::Tencent, SourceId::Baidu,
                                 SourceId::Tianditu};
constexpr const char16_t* kKeywords[] = {u"餐饮 ", u"超市 ", u"酒店 ", u"咖啡 ", u"五金 "};

void fill(const QString& db, qint64 count) {
    QFile::remove(db);
    DatabaseTables::create(db);
    RecordArchive archive(db);
    QRandomGenerator random(20261213);
    std::vector<CollectedRecord> chunk;
    for (qint64 i = 0; i < count; ++i) {
        const City& city = kCities[i % std::size(kCities)];
        const SourceId source = kSources[(i / 7) % std::size(kSources)];
        const double lng = city.lng + (random.generateDouble() - 0.5) * 0.6;
        const double lat = city.lat + (random.generateDouble() - 0.5) * 0.5;
        const QString lngText = QString::number(lng, 'f', 6);
        const QString latText = QString::number(lat, 'f', 6);
        const bool latFirst = source == SourceId::Tencent;
        chunk.push_back({QStringLiteral("商户%1").arg(i), QStringLiteral("13800138000"),
                         QStringLiteral("020-88886666"),
                         QStringLiteral("某区某路%1号").arg(i % 999), QString::fromUtf16(city.name),
                         QString::fromUtf16(kKeywords[i % std::size(kKeywords)]),
                         SourceCatalog::label(source), latFirst ? latText : lngText,
                         latFirst ? lngText : latText, QString()});
        if (chunk.size() == 20000 || i + 1 == count) {
            archive.append(chunk);
            chunk.clear();
        }
    }
}

// Processor time the calling thread has used.
double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

qint64 storedCount(const QString& db) {
    if (!QFile::exists(db))
        return -1;
    return RecordArchive(db).count();
}

QString procText(qint64 pid, const char* file) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

qint64 parentOf(qint64 pid) {
    // The fields after the command's closing parenthesis: state, then the parent's id.
    const QString stat = procText(pid, "stat");
    const qsizetype close = stat.lastIndexOf(u')');
    if (close < 0)
        return -1;
    return stat.mid(close + 2).split(u' ').value(1).toLongLong();
}

double statusMb(qint64 pid, const char* field) {
    for (const QString& line : procText(pid, "status").split(u'\n'))
        if (line.startsWith(QString::fromLatin1(field)))
            return line.section(u':', 1).trimmed().section(u' ', 0, 0).toDouble() / 1024;
    return -1;
}

// Every live descendant of this process: Chromium's zygote, renderer, GPU and utility processes.
void printDescendantMemory() {
    const qint64 self = ::getpid();
    double total = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        qint64 up = pid;
        while (up > 1 && up != self)
            up = parentOf(up);
        if (up != self)
            continue;
        QString type = procText(pid, "cmdline")
                           .replace(QChar(0), u' ')
                           .section(QStringLiteral("--type="), 1)
                           .section(u' ', 0, 0);
        if (type.isEmpty())
            type = QStringLiteral("(main)");
        // Renderers are forked from the zygote and keep its command line.
        if (type == u"zygote" && procText(parentOf(pid), "cmdline").contains(u"--type=zygote"))
            type = QStringLiteral("renderer");
        const double peak = statusMb(pid, "VmHWM");
        total += peak;
        std::printf("  child %-8lld %-16s peak RSS %8.1f MB, now %8.1f MB\n",
                    static_cast<long long>(pid), qPrintable(type), peak, statusMb(pid, "VmRSS"));
    }
    std::printf("  children together (sum of peaks): %.1f MB\n", total);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BrowserRuntime::prepareBeforeApplication();
    QApplication app(argc, argv);
    const qint64 count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/map_bench_data");
    QDir().mkpath(folder);
    const QString db = folder + QStringLiteral("/dwz-%1.db").arg(count);
    if (storedCount(db) != count) {
        QElapsedTimer fillClock;
        fillClock.start();
        fill(db, count);
        std::printf("filled %lld records in %.1f s\n", static_cast<long long>(count),
                    fillClock.elapsed() / 1000.0);
    }

    // No tile server: the figures are the archive's and the page's, not the network's.
    MapTab tab(db, QString());
    tab.resize(1200, 800);
    tab.show();

    // The longest time between two turns of the event loop while the map fills.
    // The page's creation counts apart: the browser's start-up blocks once, on any page.
    // A gap is either work on the main thread or the main thread waiting for a processor
    // (other processes, or the page's renderer, on a loaded machine): the main thread's own
    // processor time over the longest gaps tells which.
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    double cpuAtTick = threadCpuMs();
    qint64 longestGapMs = 0;
    qint64 longestGapAtMs = 0; // when it ended
    double longestGapCpuMs = 0;
    qint64 longestGapAfterFirstMs = 0;
    qint64 fillGapMs = 0;
    double fillGapCpuMs = 0;
    double mostCpuMs = 0; // the most the main thread worked between two turns
    qint64 mostCpuAtMs = 0;
    qint64 allMs = -1;
    qint64 firstMs = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const double cpu = threadCpuMs();
        const double gapCpu = cpu - cpuAtTick;
        cpuAtTick = cpu;
        if (gapCpu > mostCpuMs) {
            mostCpuMs = gapCpu;
            mostCpuAtMs = clock.elapsed();
        }
        if (gap > longestGapMs) {
            longestGapMs = gap;
            longestGapAtMs = clock.elapsed();
            longestGapCpuMs = gapCpu;
        }
        if (allMs < 0 && gap > fillGapMs) {
            fillGapMs = gap;
            fillGapCpuMs = gapCpu;
        }
        if (firstMs >= 0)
            longestGapAfterFirstMs = std::max(longestGapAfterFirstMs, gap);
    });

    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!tab.view || firstMs >= 0)
            return;
        tab.view->page()->runJavaScript(QStringLiteral("typeof mapView === 'undefined' ? 0 : "
                                                       "mapView.drawnCount()"),
                                        [&](const QVariant& shown) {
                                            if (firstMs < 0 && shown.toLongLong() > 0)
                                                firstMs = clock.elapsed();
                                        });
    });
    // The pass has read everything; the map is whole once the page has drawn the clusters of
    // that last update.
    QTimer readyProbe;
    QObject::connect(&tab, &MapTab::passFinished, [&] { readyProbe.start(5); });
    QObject::connect(&readyProbe, &QTimer::timeout, [&] {
        tab.view->page()->runJavaScript(QStringLiteral("mapView.ready()"), [&](const QVariant& r) {
            if (allMs < 0 && r.toBool()) {
                allMs = clock.elapsed();
                readyProbe.stop();
                if (argc <= 2) {
                    app.quit();
                    return;
                }
                // The picture is taken from the running event loop once the page has painted.
                QTimer::singleShot(1500, &app, [&] {
                    tab.grab().save(QString::fromLocal8Bit(argv[2]));
                    app.quit();
                });
            }
        });
    });
    clock.start();
    sinceTick.start();
    ticker.start(5);
    probe.start(20);
    // The first showing makes the page, which starts the browser's processes (on any page).
    QElapsedTimer showingClock;
    showingClock.start();
    tab.showing();
    const qint64 showingMs = showingClock.elapsed();
    app.exec();
    probe.stop();
    if (firstMs < 0) // everything came in the first update
        firstMs = allMs;

    // The waits below block in the event loop instead of spinning in it: a spinning main
    // thread would take a processor from the page's renderer and the cluster thread, which a
    // window waiting for its user never does.
    const auto ask = [&](const QString& script) {
        QVariant result;
        bool answered = false;
        QEventLoop wait;
        tab.view->page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            answered = true;
            wait.quit();
        });
        if (!answered)
            wait.exec();
        return result;
    };
    const auto pause = [](int ms) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    };
    const qint64 shown = ask(QStringLiteral("mapView.drawnCount()")).toLongLong();
    // 200 random moves over the cities, from the whole country down to single streets; each is
    // drawn before the next.
    const int moves = 200;
    QRandomGenerator random(7);
    const qint64 latenciesBefore = ask(QStringLiteral("mapView.latencies().length")).toLongLong();
    for (int i = 0; i < moves; ++i) {
        const City& city = kCities[random.bounded(int(std::size(kCities)))];
        const double lat = city.lat + (random.generateDouble() - 0.5) * 0.6;
        const double lng = city.lng + (random.generateDouble() - 0.5) * 0.6;
        const int zoom = 3 + random.bounded(16);
        ask(QStringLiteral("mapView.moveTo(%1, %2, %3)")
                .arg(lat, 0, 'f', 6)
                .arg(lng, 0, 'f', 6)
                .arg(zoom));
        while (!ask(QStringLiteral("mapView.ready()")).toBool())
            pause(5);
    }
    ticker.stop();
    std::vector<double> latencies;
    for (const QVariant& ms :
         ask(QStringLiteral("mapView.latencies().slice(%1)").arg(latenciesBefore)).toList())
        latencies.push_back(ms.toDouble());
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty() ? -1.0
                                 : latencies[std::min(latencies.size() - 1,
                                                      std::size_t(p * double(latencies.size())))];
    };

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("map tab over %lld records (page loads included)\n", static_cast<long long>(count));
    std::printf("  first points shown in the page: %8.2f s\n", firstMs / 1000.0);
    std::printf("  all points in the page:         %8.2f s (%lld points counted in the drawn "
                "clusters: the whole map ready)\n",
                allMs / 1000.0, static_cast<long long>(shown));
    std::printf(
        "  pan or zoom answered:           %8.1f ms at the 95th percentile, %.1f ms median, "
        "%.1f ms longest (%zu moves)\n",
        percentile(0.95), percentile(0.5), latencies.empty() ? -1.0 : latencies.back(),
        latencies.size());
    std::printf("  longest gap while the map filled: %lld ms (main thread on a processor %.0f ms "
                "of it)\n",
                static_cast<long long>(fillGapMs), fillGapCpuMs);
    std::printf("  longest event-loop gap:         %8lld ms (%lld ms after the first points; main "
                "thread on a processor %.0f ms of it; ended at %.2f s)\n",
                static_cast<long long>(longestGapMs),
                static_cast<long long>(longestGapAfterFirstMs), longestGapCpuMs,
                longestGapAtMs / 1000.0);
    std::printf("  the tab's first showing (making the page, starting the browser): %lld ms\n",
                static_cast<long long>(showingMs));
    std::printf("  most processor time of the main thread between two turns: %.0f ms (the turn "
                "at %.2f s)\n",
                mostCpuMs, mostCpuAtMs / 1000.0);
    std::printf("  this process peak RSS:          %8.1f MB\n", usage.ru_maxrss / 1024.0);
    printDescendantMemory();
    return shown == count ? 0 : 1;
}
