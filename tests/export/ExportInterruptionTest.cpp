#include "ArchivedRecords.h"
#include "ExportTestSupport.h"
#include "HookedRecordSource.h"

#include "export/ExportError.h"
#include "export/ExportJob.h"
#include "export/StagedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

// How the export is interrupted when the writer asks for its fourth record, i.e. in the second
// file of two records each (the first file is then complete). The records are read from a real
// dwz.db a record per page; clearing and damage come from a second connection between pages.
enum class Interruption { Cancel, ReadFails, RecordsCleared };

std::unique_ptr<HookedRecordSource> interruptingSource(ArchivedRecords& archived,
                                                       Interruption how,
                                                       ExportProgress& progress) {
    return std::make_unique<HookedRecordSource>(
        archived.source(1), [&archived, how, &progress](qint64 handedOut) {
            if (handedOut != 3)
                return;
            switch (how) {
            case Interruption::Cancel:
                progress.cancel();
                break;
            case Interruption::ReadFails:
                archived.dropTable();
                break;
            case Interruption::RecordsCleared:
                archived.clear();
                break;
            }
        });
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Whatever stops an export half-way, no new file is left, not even the complete first part, and
// a file an earlier export left under a name of this one keeps its bytes.
TEST(ExportInterruption, LeavesNoNewFileAndEarlierFilesUntouched) {
    const struct {
        const char* name;
        Interruption how;
    } interruptions[] = {{"cancelled", Interruption::Cancel},
                         {"reading fails", Interruption::ReadFails},
                         {"records cleared meanwhile", Interruption::RecordsCleared}};
    for (const ExportFormat format :
         {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::VCard}) {
        for (const auto& interruption : interruptions) {
            SCOPED_TRACE(exportFileSuffix(format).toStdString() + ", " + interruption.name);
            QTemporaryDir dir;
            const QString earlier = dir.filePath(u"客户_2."_s + exportFileSuffix(format));
            {
                QFile file(earlier);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("earlier export");
            }
            ExportProgress progress;
            ArchivedRecords archived(numberedRecords(5));
            const auto source = interruptingSource(archived, interruption.how, progress);
            const ExportJob job(*source, {format, 2, {}});
            switch (interruption.how) {
            case Interruption::Cancel:
                EXPECT_THROW(job.run(dir.filePath(u"客户"_s), &progress), ExportCancelled);
                break;
            case Interruption::ReadFails:
                EXPECT_THROW(job.run(dir.filePath(u"客户"_s), &progress), std::runtime_error);
                break;
            case Interruption::RecordsCleared:
                try {
                    job.run(dir.filePath(u"客户"_s), &progress);
                    ADD_FAILURE() << "a cut export reported success";
                } catch (const ExportError& error) {
                    EXPECT_TRUE(error.message().contains(u"导出过程中采集的数据被清除了"_s))
                        << error.message().toStdString();
                }
                break;
            }
            EXPECT_EQ(filesIn(dir.path()), QStringList{QFileInfo(earlier).fileName()});
            EXPECT_EQ(readFile(earlier), QByteArray("earlier export"));
        }
    }
}

// An export that was killed leaves its temporaries; the next export to the same names removes
// them, and only them: not those of an export still running, not the user's own files, not the
// temporaries of other names.
TEST(ExportInterruption, TheNextExportRemovesAKilledExportsTemporaries) {
    QProcess ended;
    ended.start(u"true"_s);
    ASSERT_TRUE(ended.waitForStarted());
    const QString deadPid = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    QProcess running;
    running.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(running.waitForStarted());
    const QString livePid = QString::number(running.processId());

    const struct {
        const char* name;
        QString file;
        bool kept;
    } cases[] = {
        {"killed export", u"客户.xlsx.~dvz%1-kpvkf1"_s.arg(deadPid), false},
        {"export still running", u"客户.xlsx.~dvz%1-a1"_s.arg(livePid), true},
        {"the user's file", u"客户.xlsx.bak"_s, true},
        {"marker without a process", u"客户.xlsx.~dvzcopy"_s, true},
        {"another name's temporary", u"客户_2.xlsx.~dvz%1-b2"_s.arg(deadPid), true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        QFile file(dir.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    {
        StagedFiles staged;
        const QString temporary = staged.add(dir.filePath(u"客户.xlsx"_s));
        EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(u"客户.xlsx.~dvz"_s));
        staged.commit();
    }
    running.kill();
    running.waitForFinished();
    const QStringList left = filesIn(dir.path());
    for (const auto& c : cases)
        EXPECT_EQ(left.contains(c.file), c.kept) << c.name;
    EXPECT_TRUE(left.contains(u"客户.xlsx"_s));
}

// The mobile-number text counts its numbers first; a cancel during either stage leaves nothing.
TEST(ExportInterruption, CancelledMobileTextLeavesNoFile) {
    QTemporaryDir dir;
    const ArchivedRecords archived(numberedRecords(5));
    const auto source = archived.source();
    ExportProgress counting;
    counting.cancel();
    EXPECT_THROW(ExportJob(*source, {ExportFormat::MobileTxt, 2, {}}, &counting), ExportCancelled);

    const ExportJob job(*source, {ExportFormat::MobileTxt, 2, {}});
    ExportProgress writing;
    writing.cancel();
    EXPECT_THROW(job.run(dir.filePath(u"m.txt"_s), &writing), ExportCancelled);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(ExportProgress, ReachesTheTotalOfEveryFormat) {
    for (const ExportFormat format :
         {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::VCard, ExportFormat::MobileTxt}) {
        SCOPED_TRACE(exportFileSuffix(format).toStdString());
        QTemporaryDir dir;
        // Six records, five numbers (two records share one): the mobile-number text has five
        // entries, the other formats six.
        QList<CollectedRecord> records = numberedRecords(6);
        records[5].mobile = records[0].mobile;
        const qint64 entries = format == ExportFormat::MobileTxt ? 5 : 6;
        const ArchivedRecords archived(records);
        const auto source = archived.source(2);
        ExportProgress progress;
        const ExportJob job(*source, {format, 2, {}}, &progress);
        if (format == ExportFormat::MobileTxt) {
            EXPECT_EQ(progress.done(), 6) << "records read to count the numbers";
        }
        EXPECT_EQ(job.run(dir.filePath(u"a"_s), &progress).size(), 3);
        EXPECT_EQ(job.entryCount(), entries);
        EXPECT_EQ(progress.total(), entries);
        EXPECT_EQ(progress.done(), entries);
    }
}
