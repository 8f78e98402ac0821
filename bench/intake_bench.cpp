// Offers 100,000 records to record intake (every second one a duplicate of the record before
// it) while the grid is already full, and prints the records per second and the archive size.
#include "settings/AppSettings.h"
#include "core/CollectorCore.h"
#include "store/JobQueueDb.h"
#include "store/RecordArchive.h"
#include "core/RecordIntake.h"
#include "records/RecordGridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void offerRecord(RecordIntake& intake, int i) {
    intake.offer(u"测试店铺%1"_s.arg(i),
                         u"电话:1%2,010-%3"_s.arg(i, 10, 10, QChar(u'0')).arg(i),
                         u"长安街%1号"_s.arg(i), u"北京市"_s, u"餐饮 "_s, u"116.39"_s, u"39.90"_s,
                         u"https://example.invalid/poi/%1"_s.arg(i));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kOffered = 100000;

    QTemporaryDir folder;
    const QString databaseFile = folder.filePath(u"dwz.db"_s);
    JobQueueDb(databaseFile).createTables();
    AppSettings settings;
    CollectorCore core({folder.path(), databaseFile, folder.path()}, settings);
    core.setSourceLabel(u"高德"_s);
    RecordIntake& intake = core.intake();

    // Fill the grid to its cap so every look-up faces 5000 rows.
    int next = 0;
    while (core.records().gridRowCount() < RecordGridModel::MaxGridRows)
        offerRecord(intake, next++);
    std::printf("grid before: %d rows\n", core.records().gridRowCount());

    QElapsedTimer clock;
    clock.start();
    for (int offered = 0; offered < kOffered; offered += 2) {
        offerRecord(intake, next);
        offerRecord(intake, next++); // the duplicate
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    std::printf("offered %d records (half duplicates) in %.2f s: %.0f records/s\n", kOffered,
                seconds, kOffered / seconds);
    std::printf("accepted in total: %d, grid now: %d rows\n", core.panel().recordCount,
                core.records().gridRowCount());
    std::printf("archive: %lld records, dwz.db %lld bytes\n",
                static_cast<long long>(core.archive().count()),
                static_cast<long long>(QFileInfo(databaseFile).size()));
    return 0;
}
