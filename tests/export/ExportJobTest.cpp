/*
 * Runs ExportJob and its helpers end to end. It covers naming one or several output files and
 * splitting records, or distinct mobile numbers, across files. It covers errors for a missing
 * folder, a read-only device, a file size of zero and a full disk, as well as the per-format cap
 * on entries per file. It also checks the notice for Excel cells cut to the cell limit. Most runs
 * go through exportRecords, which stores the records in a temporary archive first, so the archive
 * read path is part of each export.
 */
#include "ArchivedRecords.h"
#include "ExportTestSupport.h"

#include "export/CsvWriter.h"
#include "export/ExcelWriter.h"
#include "export/ExportError.h"
#include "export/ExportFileNames.h"
#include "export/ExportJob.h"
#include "export/VCardWriter.h"
#include "support/SmallDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

TEST(ExportFileNames, NamesOneFileAsChosenAndSeveralNumbered) {
    struct Case {
        const char* name;
        QString target;
        qsizetype count;
        qsizetype perFile;
        QStringList paths;
    };
    // Zero records give no path, and a count that fits in perFile keeps the target as it is.
    // Otherwise _1, _2 and so on go before the last suffix of the file name: 3 records at 2 per
    // file give a_1.csv and a_2.csv. A dot in the folder name is never taken as the extension.
    const Case cases[] = {
        {"nothing to write", u"/d/a.csv"_s, 0, 2, {}},
        {"fits one file", u"/d/a.csv"_s, 2, 2, {u"/d/a.csv"_s}},
        {"one more than a file", u"/d/客户.csv"_s, 3, 2, {u"/d/客户_1.csv"_s, u"/d/客户_2.csv"_s}},
        {"dots in name and folder",
         u"/d.x/a.b.csv"_s,
         2,
         1,
         {u"/d.x/a.b_1.csv"_s, u"/d.x/a.b_2.csv"_s}},
        {"no extension", u"/d/a"_s, 2, 1, {u"/d/a_1"_s, u"/d/a_2"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileNames::splitPaths(c.target, c.count, c.perFile), c.paths) << c.name;

    // The suffix is added only when the path does not already end in it, compared without case. A
    // different suffix stays in place and the new one follows it, as a.csv.vcf shows.
    EXPECT_EQ(ExportFileNames::withSuffix(u"/d/a"_s, ExportFormat::Excel), u"/d/a.xlsx"_s);
    EXPECT_EQ(ExportFileNames::withSuffix(u"/d/a.XLSX"_s, ExportFormat::Excel), u"/d/a.XLSX"_s);
    EXPECT_EQ(ExportFileNames::withSuffix(u"/d/a.csv"_s, ExportFormat::VCard), u"/d/a.csv.vcf"_s);
}

TEST(ExportJob, SplitsFiveRecordsTwoPerFileIntoThreeNumberedFiles) {
    QTemporaryDir dir;
    const QList<CollectedRecord> records = numberedRecords(5);
    // Five records at two per file need 3 files. The target has no extension, so .csv is added
    // before the numbers, and P- goes in front of every title.
    const QStringList paths =
        exportRecords(records, dir.filePath(u"客户"_s), {ExportFormat::Csv, 2, u"P-"_s});
    ASSERT_EQ(paths, (QStringList{dir.filePath(u"客户_1.csv"_s), dir.filePath(u"客户_2.csv"_s),
                                  dir.filePath(u"客户_3.csv"_s)}));

    // Each file has its header and its records, numbered over the whole export.
    const QList<QByteArray> second = readFile(paths[1]).split('\n');
    ASSERT_EQ(second.size(), 4); // header, two rows, the empty rest after the last CRLF
    // Row numbers run over the whole export, so the second file starts at record 3, not 1.
    EXPECT_TRUE(second[1].startsWith("3,P-店3,"));
    EXPECT_TRUE(second[2].startsWith("4,P-店4,"));
    EXPECT_TRUE(readFile(paths[2]).contains("\r\n5,P-店5,"));
    EXPECT_EQ(dir.path(), QFileInfo(paths[0]).path());
    // Only the finished files may remain; any temporary used while writing must be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), paths.size()) << "stray files";
}

TEST(ExportJob, MobileTextSplitsDistinctNumbersAcrossFiles) {
    QTemporaryDir dir;
    const QList<CollectedRecord> records = {record(u"a"_s, u"13800000001 13800000002"_s),
                                            record(u"b"_s, u"13800000002 13800000003"_s),
                                            record(u"c"_s, u""_s, u"020-1"_s)};
    const ArchivedRecords archived(records);
    const auto source = archived.source();
    // Numbers are split on blanks and kept once over all records. 13800000002 is in both a and b
    // but counts once, and c has only a landline, so three entries at two per file make two files.
    const ExportJob job(*source, {ExportFormat::MobileTxt, 2, {}});
    // The entry count is known when the job is built, before run writes anything.
    EXPECT_EQ(job.entryCount(), 3);
    const QStringList paths = job.run(dir.filePath(u"m.txt"_s));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(readFile(paths[0]), QByteArray("13800000001\r\n13800000002\r\n"));
    EXPECT_EQ(readFile(paths[1]), QByteArray("13800000003\r\n"));
}

TEST(ExportJob, SingleExcelFileKeepsTheChosenName) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"数据.xlsx"_s);
    EXPECT_EQ(exportRecords(numberedRecords(3), target, {ExportFormat::Excel, 20000, {}}),
              QStringList{target});
    EXPECT_EQ(sheetCells(readFile(target)).value(u"B4"_s).text, u"店3"_s);
}

TEST(ExportJob, ReportsFailuresInsteadOfSuccess) {
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(u"没有的文件夹/a.csv"_s);
    try {
        exportRecords(numberedRecords(1), missingFolder, {ExportFormat::Csv, 10, {}});
        ADD_FAILURE() << "write into a missing folder passed";
    } catch (const ExportError& error) {
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(missingFolder)));
    }
    const ArchivedRecords one(numberedRecords(1));
    // A file size of 0 is refused when the job is built, before any file is touched.
    EXPECT_THROW(ExportJob(*one.source(), {ExportFormat::Csv, 0, {}}), ExportError);

    // A device that refuses the bytes is an error for every writer, never a silent success;
    // so is a workbook that cannot be written where it was meant to go.
    const QList<CollectedRecord> records = numberedRecords(1);
    const std::pair<const char*, std::function<void(QIODevice&)>> writers[] = {
        {"csv", [&](QIODevice& out) { CsvWriter::write(out, sliceOf(records)); }},
        {"vcard", [&](QIODevice& out) { VCardWriter::write(out, sliceOf(records)); }},
    };
    for (const auto& [name, write] : writers) {
        // A buffer opened read-only makes every write fail, which each writer must report as an
        // ExportError.
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        EXPECT_THROW(write(readOnly), ExportError) << name;
    }
    // ExcelWriter writes to a path, not to a device, so its failure is shown with a path inside a
    // missing folder.
    EXPECT_THROW(ExcelWriter::write(missingFolder + u".xlsx"_s, sliceOf(records)), ExportError);
}

// On a full disk the bytes only fail when the file is flushed: that must still be a failure,
// and no empty or cut file may take the chosen name.
TEST(ExportJob, AFullDiskFailsTheExportAndLeavesNoFile) {
    SmallDisk disk;
    // Without a mounted disk the test is skipped rather than failed; fill() must then succeed
    // before any export is tried.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    ASSERT_TRUE(disk.fill()) << disk.whyNot().toStdString();
    for (const ExportFormat format :
         {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::VCard, ExportFormat::MobileTxt}) {
        const QString target = disk.filePath(u"客户."_s + exportFileSuffix(format));
        SCOPED_TRACE(target.toStdString());
        try {
            exportRecords(numberedRecords(3), target, {format, 10, {}});
            ADD_FAILURE() << "the export reported success";
        } catch (const ExportError& error) {
            EXPECT_TRUE(error.message().contains(target)) << error.message().toStdString();
            EXPECT_EQ(error.message().count(target), 1) << "one message, not one inside another";
            // Only the non-Excel writers are held to the program's own full-disk wording.
            if (format != ExportFormat::Excel) { // the workbook library gives its own reason
                EXPECT_TRUE(error.message().contains(u"磁盘已满或无法写入"_s))
                    << error.message().toStdString();
                EXPECT_FALSE(error.message().contains(u"Unknown error"_s));
            }
        }
        // After the failure, neither a cut file nor an empty one may remain under the chosen name.
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST(ExportJob, KeepsFilesWithinWhatTheFormatHolds) {
    const QList<CollectedRecord> none;
    const ArchivedRecords archived(none);
    const auto noRecords = archived.source();
    // No records are needed to get entriesPerFile. A request of 2000000 is lowered to
    // ExcelWriter::kMaxRecordsPerFile for Excel but kept for CSV.
    EXPECT_EQ(ExportJob(*noRecords, {ExportFormat::Excel, 2000000, {}}).entriesPerFile(),
              ExcelWriter::kMaxRecordsPerFile);
    EXPECT_EQ(ExportJob(*noRecords, {ExportFormat::Csv, 2000000, {}}).entriesPerFile(), 2000000);

    QTemporaryDir dir;
    // Default options with no records return no paths and create nothing in the folder.
    EXPECT_TRUE(exportRecords(none, dir.filePath(u"a.csv"_s), {}).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A cell holds 32767 characters: longer texts are cut, and the end of the export says how many.
TEST(ExportJob, SaysHowManyExcelCellsWereCut) {
    // A text of exactly kMaxCellChars characters is not cut; the one extra character in over makes
    // it too long.
    const QString atLimit(ExcelWriter::kMaxCellChars, u'长');
    const QString over = atLimit + u"尾"_s;
    const struct {
        const char* name;
        ExportFormat format;
        QString title;
        QString address;
        QString notice;
    } cases[] = {
        {"at the limit", ExportFormat::Excel, atLimit, u"路1号"_s, QString()},
        {"title and address over", ExportFormat::Excel, over, over,
         u"2 个单元格超过 32767 个字符，已截断"_s},
        {"CSV cells have no limit", ExportFormat::Csv, over, over, QString()},
    };
    // The second record lands in row 3, so B3 holds its title. In the over case, both the title
    // and the address are too long, which gives the 2 in the notice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CollectedRecord> records = numberedRecords(2);
        records[1].title = c.title;
        records[1].address = c.address;
        const ArchivedRecords archived(records);
        const auto source = archived.source();
        const ExportJob job(*source, {c.format, 20000, {}});
        QTemporaryDir dir;
        const QString target = dir.filePath(u"长文本."_s + exportFileSuffix(c.format));
        ASSERT_EQ(job.run(target), QStringList{target});
        // The notice is empty when nothing was cut, and also for CSV, which keeps long texts
        // whole.
        EXPECT_EQ(job.cutCellsNotice(), c.notice);
        if (c.format == ExportFormat::Excel)
            EXPECT_EQ(sheetCells(readFile(target)).value(u"B3"_s).text.size(),
                      ExcelWriter::kMaxCellChars);
    }
}
