#include "ExportTestSupport.h"

#include "export/ExportError.h"
#include "export/ExportJob.h"
#include "export/ListRecordSource.h"
#include "export/StagedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

// How the source interrupts the export when the writer asks for its fourth record, i.e. in the
// second file of two records each (the first file is then complete).
enum class Interruption { Cancel, ReadFails, RecordsCleared };

class InterruptingSource : public RecordSource {
public:
    InterruptingSource(QList<CollectedRecord> records, Interruption how, ExportProgress& progress)
        : m_records(std::move(records)), m_how(how), m_progress(progress) {}

    qint64 count() const override { return m_records.size(); }
    void rewind() override { m_next = 0; }
    QList<CollectedRecord> nextBatch() override {
        if (m_next == 3) {
            switch (m_how) {
            case Interruption::Cancel:
                m_progress.cancel();
                break;
            case Interruption::ReadFails:
                throw std::runtime_error("disk I/O error");
            case Interruption::RecordsCleared:
                return {};
            }
        }
        return m_next < m_records.size() ? QList<CollectedRecord>{m_records.at(m_next++)}
                                         : QList<CollectedRecord>{};
    }

private:
    QList<CollectedRecord> m_records;
    Interruption m_how;
    ExportProgress& m_progress;
    qsizetype m_next = 0;
};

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
            InterruptingSource source(numberedRecords(5), interruption.how, progress);
            const ExportJob job(source, {format, 2, {}});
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
    ListRecordSource source(numberedRecords(5));
    ExportProgress counting;
    counting.cancel();
    EXPECT_THROW(ExportJob(source, {ExportFormat::MobileTxt, 2, {}}, &counting), ExportCancelled);

    const ExportJob job(source, {ExportFormat::MobileTxt, 2, {}});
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
        ListRecordSource source(numberedRecords(5), 2);
        ExportProgress progress;
        const ExportJob job(source, {format, 2, {}}, &progress);
        if (format == ExportFormat::MobileTxt) {
            EXPECT_EQ(progress.done(), 5) << "records read to count the numbers";
        }
        EXPECT_EQ(job.run(dir.filePath(u"a"_s), &progress).size(), 3);
        EXPECT_EQ(progress.total(), job.entryCount());
        EXPECT_EQ(progress.done(), progress.total());
    }
}
