/*
 * Drives ExportDialog over records stored through ArchivedRecords. The fixture answers the
 * dialog's message, save-path and replace-question hooks, so nothing modal opens, and each click
 * waits for the export on the worker thread to end. The tests cover the defaults and captions, the
 * refusals made before any file is asked for, split CSV output with a prefix, the folder
 * remembered between saves, the questions about files that would be replaced or left over, and
 * cancellation of an export under way.
 */
#include "export/ArchivedRecords.h"
#include "export/ExportTestSupport.h"
#include "export/HookedRecordSource.h"

#include "export/ArchiveRecordSource.h"
#include "gui/ExportDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QRadioButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

// The dialog with its hooks answered: messages are collected, the save question is counted and
// answered with a fixed path. A click waits until the export on the worker thread has ended.
struct DialogFixture {
    // archived is declared before form, so it is built first and its database file exists when
    // form's factory captures it. Each call of the factory opens a fresh ArchiveRecordSource on
    // that file.
    explicit DialogFixture(const QList<CollectedRecord>& records, QString savePath = {})
        : archived(records),
          form([file = archived.databaseFile()] {
              return std::make_unique<ArchiveRecordSource>(file);
          }) {
        form.setMessageHook([this](const QString& msg) { messages << msg; });
        // Records every filter and starting folder the dialog offers, then returns savePath. An
        // empty savePath acts as a cancelled save.
        form.setSavePathHook([this, savePath](const QString& filter, const QString& folder) {
            filters << filter;
            folders << folder;
            return savePath;
        });
    }

    // Returns nullptr when no child has that object name.
    template <typename Widget> Widget* child(const char* name) {
        return form.findChild<Widget*>(QString::fromLatin1(name));
    }

    void click() {
        child<QPushButton>("exportBtn")->click();
        // EXPECT rather than ASSERT, so a stuck export is reported after 20 s and the test still
        // goes on to its checks.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form.isExporting(); }, 20000));
    }

    ArchivedRecords archived; // the records in a dwz.db, read as the program reads them
    ExportDialog form;
    QStringList messages;
    QStringList filters;
    QStringList folders;
};

} // namespace

TEST(ExportDialog, StartsWithExcelTwentyThousandAndNoPrefix) {
    DialogFixture f({});
    EXPECT_EQ(f.form.windowTitle(), u"导出数据向导"_s);
    EXPECT_EQ(f.form.size(), QSize(717, 332));
    EXPECT_EQ(f.form.checkedFormat(), ExportFormat::Excel);
    EXPECT_TRUE(f.child<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_EQ(f.child<QLineEdit>("exportRowEdit")->text(), u"20000"_s);
    EXPECT_TRUE(f.child<QLineEdit>("titleEdit")->text().isEmpty());
    ASSERT_TRUE(f.form.initUserInput());
    EXPECT_EQ(f.form.rowsPerFile(), 20000);

    // Each caption is read through the "text" property, which labels, radio buttons and push
    // buttons all have.
    const std::pair<const char*, QString> captions[] = {
        {"MlSkinLabel1", u"导出文件格式："_s},
        {"RadioButton1", u"导出到Excel"_s},
        {"RadioButton2", u"导出到CSV"_s},
        {"RadioButton3", u"导出到VCF (VCard)"_s},
        {"RadioButton4", u"只导出手机号到TXT"_s},
        {"MlSkinLabel2", u"每个文件的数据条数："_s},
        {"MlSkinLabel3", u"（软件根据指定的条数自动分割成多个文件）"_s},
        {"MlSkinLabel4", u"标题加个前缀："_s},
        {"MlSkinLabel5", u"（不加请留空）"_s},
        {"exportBtn", u"导出"_s},
    };
    for (const auto& [name, caption] : captions) {
        const QWidget* widget = f.child<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->property("text").toString(), caption) << name;
    }
}

TEST(ExportDialog, RefusesBadRecordsPerFileBeforeAskingForAFile) {
    // Non-numeric, zero and negative counts are each refused with one message naming the field.
    // filters stays empty because the save question is never asked. A new fixture for each case
    // keeps the lists fresh.
    for (const QString& text : {u"abc"_s, u"0"_s, u"-3"_s}) {
        DialogFixture f(numberedRecords(2), u"/unused.xlsx"_s);
        f.child<QLineEdit>("exportRowEdit")->setText(text);
        f.click();
        ASSERT_EQ(f.messages.size(), 1) << text.toStdString();
        EXPECT_TRUE(f.messages[0].contains(u"每个文件的数据条数"_s));
        EXPECT_TRUE(f.filters.isEmpty()) << text.toStdString();
    }
}

TEST(ExportDialog, EmptiedFieldMeansThirtyThousand) {
    DialogFixture f({});
    f.child<QLineEdit>("exportRowEdit")->setText(u""_s);
    ASSERT_TRUE(f.form.initUserInput());
    // An emptied field falls back to 30000, not to the 20000 shown at start.
    EXPECT_EQ(f.form.rowsPerFile(), 30000);
}

TEST(ExportDialog, SaysSoWhenNothingWasCollected) {
    DialogFixture f({}, u"/unused.xlsx"_s);
    f.click();
    EXPECT_EQ(f.messages, QStringList{u"没有可以导出的数据"_s});
    EXPECT_TRUE(f.filters.isEmpty());
}

// Three records at two per file give out_1.csv with records 1 and 2 and out_2.csv with record 3.
// The spaces around " 2 " are accepted, and a save path without an extension gets _N.csv. The
// message counts the records and files and names the last file in native form; the progress bar
// ends at the record count.
TEST(ExportDialog, ExportsCheckedFormatWithPrefixAndTellsWhere) {
    QTemporaryDir dir;
    DialogFixture f(numberedRecords(3), dir.filePath(u"out"_s));
    f.child<QRadioButton>("RadioButton2")->setChecked(true);
    f.child<QLineEdit>("exportRowEdit")->setText(u" 2 "_s);
    f.child<QLineEdit>("titleEdit")->setText(u"【推荐】"_s);
    f.click();

    EXPECT_EQ(f.filters, QStringList{u"CSV 文件 (*.csv)"_s});
    const QString first = dir.filePath(u"out_1.csv"_s);
    const QString second = dir.filePath(u"out_2.csv"_s);
    // The line after the header starts with the record number, then the prefixed title.
    EXPECT_TRUE(readFile(first).contains("\r\n1,【推荐】店1,"));
    EXPECT_TRUE(readFile(second).contains("\r\n3,【推荐】店3,"));
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].startsWith(u"已导出 3 条数据，共 2 个文件："_s))
        << f.messages[0].toStdString();
    EXPECT_TRUE(f.messages[0].contains(QDir::toNativeSeparators(second)));
    const auto* progress = f.child<QProgressBar>("exportProgress");
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->value(), 3);
}

// The save question opens where the user saved last, not in the program's own folder.
TEST(ExportDialog, SaveQuestionStartsInTheFolderUsedLast) {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(u"导出"_s);
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The second export goes to the same file, so the question hook answers yes to let it replace
    // the first.
    DialogFixture f(numberedRecords(2), QDir(chosen).filePath(u"out.csv"_s));
    f.form.setQuestionHook([](const QString&) { return true; }); // replace the first file
    f.child<QRadioButton>("RadioButton2")->setChecked(true);
    f.click();
    f.click();
    ASSERT_EQ(f.folders.size(), 2);
    // The first save question opens in an existing folder that is not the one chosen; the second
    // opens where the first save went.
    EXPECT_TRUE(QFileInfo(f.folders[0]).isDir()) << f.folders[0].toStdString();
    EXPECT_NE(f.folders[0], chosen);
    EXPECT_EQ(f.folders[1], chosen);
}

TEST(ExportDialog, MobileTextWithoutAnyMobileNumberIsRefused) {
    // This record has only a landline, so a mobile-only export is refused before any file is asked
    // for.
    DialogFixture f({record(u"a"_s, {}, u"020-1"_s)}, u"/unused.txt"_s);
    f.child<QRadioButton>("RadioButton4")->setChecked(true);
    f.click();
    EXPECT_EQ(f.messages, QStringList{u"没有可以导出的手机号"_s});
    EXPECT_TRUE(f.filters.isEmpty());
}

TEST(ExportDialog, CancelledSaveWritesNothingAndSaysNothing) {
    DialogFixture f(numberedRecords(1), QString());
    f.click();
    // The save question was asked once; its empty answer ends the export with no message.
    EXPECT_EQ(f.filters.size(), 1);
    EXPECT_TRUE(f.messages.isEmpty());
}

// Exporting again to the same name asks first, naming the files it would replace and the parts
// of an earlier, longer split that would stay beside the new files; "no" writes nothing.
TEST(ExportDialog, AsksBeforeReplacingAndNamesLeftoverParts) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"out"_s);
    DialogFixture f(numberedRecords(3), target);
    QStringList questions;
    bool answer = true;
    f.form.setQuestionHook([&](const QString& question) {
        questions << question;
        return answer;
    });
    f.child<QRadioButton>("RadioButton2")->setChecked(true);
    f.child<QLineEdit>("exportRowEdit")->setText(u"2"_s);
    f.click();
    // The first export finds nothing to replace, so no question is asked.
    EXPECT_TRUE(questions.isEmpty()) << "nothing existed yet";
    const QString part1 = QDir::toNativeSeparators(dir.filePath(u"out_1.csv"_s));
    const QString part2 = QDir::toNativeSeparators(dir.filePath(u"out_2.csv"_s));
    const QString whole = dir.filePath(u"out.csv"_s);

    struct Step {
        const char* name;
        QString rowsPerFile;
        bool answer;
        QString question;
        bool wholeWritten;
    };
    // Splitting again at 2 names both parts as replaced. Switching to one file names the same
    // parts as leftovers that would stay. Refusing writes no out.csv and no message, while
    // accepting writes it. The first step writes only parts, so out.csv is absent there too.
    const Step steps[] = {
        {"same split again", u"2"_s, true,
         u"这些文件已经存在，将被替换：\n"_s + part1 + u'\n' + part2 + u"\n\n是否继续导出？"_s, false},
        {"one file now, refused", u"20000"_s, false,
         u"这些以前导出的文件不属于这次导出，会留在原处：\n"_s + part1 + u'\n' + part2 +
             u"\n\n是否继续导出？"_s,
         false},
        {"one file now, accepted", u"20000"_s, true,
         u"这些以前导出的文件不属于这次导出，会留在原处：\n"_s + part1 + u'\n' + part2 +
             u"\n\n是否继续导出？"_s,
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        questions.clear();
        f.messages.clear();
        answer = s.answer;
        f.child<QLineEdit>("exportRowEdit")->setText(s.rowsPerFile);
        f.click();
        EXPECT_EQ(questions, QStringList{s.question});
        EXPECT_EQ(QFile::exists(whole), s.wholeWritten);
        // A message follows only when the export went ahead.
        EXPECT_EQ(f.messages.size(), s.answer ? 1 : 0);
    }
}

// Cancel stops the export on its worker: no message, no new file, the file it would have
// replaced as it was; the window goes on answering meanwhile.
TEST(ExportDialog, CancelLeavesNoFileAndTheReplacedFileAsItWas) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"out.csv"_s);
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }
    // Records read a page of one at a time; the second page waits until the test opens the
    // gate, so the test can press cancel while the export is surely under way.
    const ArchivedRecords archived(numberedRecords(3));
    std::atomic<bool> reached{false};
    QSemaphore gate;
    ExportDialog form([&] {
        return std::make_unique<HookedRecordSource>(archived.source(1), [&](qint64 handedOut) {
            if (handedOut == 1) {
                reached = true;
                gate.acquire();
            }
        });
    });
    QStringList messages;
    form.setMessageHook([&](const QString& msg) { messages << msg; });
    form.setSavePathHook([&](const QString&, const QString&) { return target; });
    form.setQuestionHook([](const QString&) { return true; });
    form.findChild<QRadioButton*>(u"RadioButton2"_s)->setChecked(true);

    form.findChild<QPushButton*>(u"exportBtn"_s)->click();
    // qWaitFor keeps handling events meanwhile, so the window stays responsive while the worker is
    // blocked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 20000));
    auto* cancel = form.findChild<QPushButton*>(u"cancelBtn"_s);
    // During an export the cancel button shows and the export button is disabled.
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(form.findChild<QPushButton*>(u"exportBtn"_s)->isEnabled());
    cancel->click();
    // Cancel is pressed before the worker is let go, so the worker resumes with cancellation
    // already requested.
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isExporting(); }, 20000));

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Hidden files are listed too, so any file left behind by the export would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.csv"_s});
    EXPECT_EQ(readFile(target), QByteArray("earlier export"));
    EXPECT_TRUE(form.findChild<QPushButton*>(u"exportBtn"_s)->isEnabled());
}
