// Offers records to record intake while the grid is already full (every second offer is a
// duplicate of the one before it) and prints the records per second of three rounds and their
// median, offered and accepted; a round must accept exactly its fresh records, else the exit
// status is 1. It runs once over an empty archive and once over an archive that already holds N
// records of an earlier program start (default 1,000,000; give another N as the first argument).
// Records are handed over in pages of 20, as the services answer, with the event loop running
// between pages as in the program, so intake stores them in its own batches.
#include "core/CollectorCore.h"
#include "core/RecordIntake.h"
#include "records/RecordGridModel.h"
#include "settings/AppSettings.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageSize = 20;
constexpr int kOffered = 200000;
constexpr int kRounds = 3;

// Processor time of the process (both threads: intake and the archive writer) or of the calling
// thread (intake): on a busy machine they show the program's own cost when the wall clock also
// counts the waits for a core.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

CollectedRecord earlierRecord(int i) {
    return {u"早先店铺%1"_s.arg(i), u"1%1"_s.arg(i, 10, 10, QChar(u'5')),
            u"020-%1"_s.arg(i), u"中山路%1号"_s.arg(i), u"广州市"_s, u"餐饮 "_s, u"百度"_s,
            u"113.26"_s, u"23.13"_s, u"https://example.invalid/old/%1"_s.arg(i)};
}

void fillArchive(const QString& databaseFile, int records) {
    RecordArchive archive(databaseFile);
    std::vector<CollectedRecord> chunk;
    for (int i = 0; i < records; ++i) {
        chunk.push_back(earlierRecord(i));
        if (chunk.size() == 10000 || i + 1 == records) {
            archive.append(chunk);
            chunk.clear();
        }
    }
}

// The texts of one offered record, as a driver hands them over.
struct Offered {
    QString title, phone, address, url;
};

Offered offeredRecord(int i) {
    return {u"测试店铺%1"_s.arg(i), u"电话:1%2,010-%3"_s.arg(i, 10, 10, QChar(u'0')).arg(i),
            u"长安街%1号"_s.arg(i), u"https://example.invalid/poi/%1"_s.arg(i)};
}

void offerRecord(RecordIntake& intake, const Offered& o) {
    intake.offer(o.title, o.phone, o.address, u"北京市"_s, u"餐饮 "_s, u"116.39"_s, u"39.90"_s,
                 o.url);
}

void offerRecord(RecordIntake& intake, int i) {
    offerRecord(intake, offeredRecord(i));
}

// False when a round accepted other than its fresh records.
bool measure(const char* name, int archived) {
    QTemporaryDir folder;
    const QString databaseFile = folder.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    if (archived > 0)
        fillArchive(databaseFile, archived);
    AppSettings settings;
    CollectorCore core({folder.path(), databaseFile, folder.path()}, settings);
    core.intake().setSourceLabel(u"高德"_s);
    RecordIntake& intake = core.intake();
    std::printf("\n%s: archive holds %d records\n", name, archived);

    // The first offer reads the kept records' keys.
    QElapsedTimer clock;
    clock.start();
    const double rssBefore = residentMegabytes();
    int next = 0;
    offerRecord(intake, next++);
    intake.flush();
    std::printf("  first offer (reads the kept keys): %.2f s, resident memory +%.0f MB\n",
                double(clock.nsecsElapsed()) / 1e9, residentMegabytes() - rssBefore);

    // Fill the grid to its cap so the grid is at its largest during the measurement.
    while (core.records().gridRowCount() < RecordGridModel::MaxGridRows) {
        offerRecord(intake, next++);
        intake.flush();
    }
    std::printf("  grid before: %d rows\n", core.records().gridRowCount());

    // Three rounds of fresh records, each timed on its own; the median is the figure, as a
    // shared machine now and then slows one round down.
    std::vector<double> rates;
    std::vector<double> acceptedRates;
    bool countsRight = true;
    for (int round = 1; round <= kRounds; ++round) {
        // The texts are made before the clock starts: the figure is intake's own.
        std::vector<Offered> offers;
        offers.reserve(kOffered / 2);
        for (int i = 0; i < kOffered / 2; ++i)
            offers.push_back(offeredRecord(next++));
        const int acceptedBefore = core.panel().recordCount;
        clock.restart();
        const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double intakeCpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (int offered = 0; offered < kOffered; offered += 2) {
            const Offered& o = offers[size_t(offered / 2)];
            offerRecord(intake, o);
            offerRecord(intake, o); // the duplicate
            if ((offered + 2) % kPageSize == 0)
                QCoreApplication::processEvents(); // between pages the program's event loop runs
        }
        intake.flush();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        const double intakeCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - intakeCpuBefore;
        // Every fresh record is accepted once and its duplicate dropped.
        const int accepted = core.panel().recordCount - acceptedBefore;
        const int expected = kOffered / 2;
        rates.push_back(kOffered / seconds);
        acceptedRates.push_back(accepted / seconds);
        std::printf("  round %d: offered %d records (half duplicates, pages of %d) in %.2f s: "
                    "%.0f offered records/s, %d accepted: %.0f accepted records/s\n",
                    round, kOffered, kPageSize, seconds, kOffered / seconds, accepted,
                    accepted / seconds);
        if (accepted != expected) {
            std::printf("  WRONG: %d records accepted, %d expected\n", accepted, expected);
            countsRight = false;
        }
        std::printf("    processor time %.2f s in all, %.2f s on intake's thread (%.0f records "
                    "per second of it)\n",
                    cpu, intakeCpu, kOffered / intakeCpu);
    }
    std::sort(rates.begin(), rates.end());
    std::sort(acceptedRates.begin(), acceptedRates.end());
    std::printf("  median of %d rounds: %.0f offered records/s, %.0f accepted records/s\n",
                kRounds, rates[rates.size() / 2], acceptedRates[acceptedRates.size() / 2]);
    std::printf("  accepted in total: %d, grid now: %d rows\n", core.panel().recordCount,
                core.records().gridRowCount());
    std::printf("  archive: %lld records, dwz.db %lld bytes, resident memory %.0f MB\n",
                static_cast<long long>(core.archive().count()),
                static_cast<long long>(QFileInfo(databaseFile).size()), residentMegabytes());
    return countsRight;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int archived = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const bool empty = measure("empty archive", 0);
    const bool kept = measure("earlier records kept", archived);
    return empty && kept ? 0 : 1;
}
