/*
 * Checks what the main window's preparation does at start. It writes the division list into the
 * data folder and writes it again when it does not read, creates the database schema, warns about
 * a faulty hosts file, refuses a working folder other than the program folder, and sets up the
 * collect tab. StartedWindow builds a CollectorCore and a MainWindow over the given working,
 * program and data folders, and keeps every modal message shown while prepare runs. Other tests
 * call StartupChecks directly for the instance lock and the damaged database, launch the built
 * program as a separate process, and check that closing the main window ends the event loop.
 */
#include "core/CollectorCore.h"
#include "core/StartupChecks.h"
#include "gui/MainWindow.h"
#include "settings/AppSettings.h"
#include "store/DbError.h"
#include "store/DatabaseTables.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "support/SmallDisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An empty array stands both for a missing file and for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the CREATE statements of tables and indexes, leaving out SQLite's internal objects, sorted
// by name so the order does not depend on the order of creation.
QStringList schema(const QString& databaseFile) {
    SqliteConnection connection(databaseFile);
    SqliteStatement query = connection.prepare(
        u"SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"_s);
    QStringList statements;
    while (query.step())
        statements << query.columnText(0);
    return statements;
}

// Runs the window's creation steps with the given folders; collects the messages it shows.
struct StartedWindow {
    StartedWindow(const QString& workingFolder, const QString& programFolder,
                  const QString& dataFolder)
        : core({workingFolder, QDir(programFolder).filePath(u"dwz.db"_s), dataFolder}, settings),
          window(core) {
        // Message boxes are modal: answer each one as soon as it shows.
        QTimer dismiss;
        // The timer can fire while prepare waits in a modal box's own event loop. It is a local,
        // so it stops when the constructor returns, and later boxes are not answered by it.
        QObject::connect(&dismiss, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Title and text are joined with '|' so a test can compare both in one string.
                messages << box->windowTitle() + u"|"_s + box->text();
                box->accept();
            }
        });
        dismiss.start(20);
        created = window.prepare();
    }
    // Order matters here: members are built in declaration order, core is built from settings, and
    // window is built from core.
    AppSettings settings;
    CollectorCore core;
    MainWindow window;
    QStringList messages;
    bool created = false;
};

} // namespace

TEST(Startup, WritesTheDivisionListOnceAndCreatesTheDatabase) {
    QTemporaryDir program;
    // The parent of the data folder exists but the data folder does not, so prepare has to create
    // it.
    const QString dataFolder = QDir(program.path()).filePath(u"appdata/DozeveVaza"_s);
    QDir().mkpath(QDir(program.path()).filePath(u"appdata"_s));
    {
        // The block destroys this window before the second start below, so that start is a fresh
        // one.
        StartedWindow w(program.path(), program.path(), dataFolder);
        EXPECT_TRUE(w.created);
        EXPECT_TRUE(w.messages.isEmpty());
        EXPECT_EQ(w.window.windowTitle(), StartupChecks::windowTitle());
        EXPECT_TRUE(w.window.windowTitle().endsWith(u" V5.0.0.2"_s));
    }
    const QString cityArea = QDir(dataFolder).filePath(u"cityarea.txt"_s);
    // The list must equal the bundled resource byte for byte.
    EXPECT_EQ(readAll(cityArea), readAll(u":/prd/cityarea"_s));
    // Two tables and one index, in name order as schema() sorts them.
    EXPECT_EQ(
        schema(QDir(program.path()).filePath(u"dwz.db"_s)),
        (QStringList{
            u"CREATE TABLE ditudata ([id] INTEGER PRIMARY KEY AUTOINCREMENT , create_time "
            "VARCHAR (20),[title] VARCHAR (100),[mobile] VARCHAR (60),[phone] VARCHAR "
            "(60),[qq] VARCHAR (60),[address] VARCHAR (100),[url] VARCHAR (60),[city] "
            "VARCHAR (60),[keyword] VARCHAR (60),[datasource] VARCHAR (20),[x] VARCHAR "
            "(20),[y] VARCHAR (20))"_s,
            u"CREATE INDEX ditudataIdx1 ON [ditudata]([create_time])"_s,
            u"CREATE TABLE keywordMeta ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[ditu_type] "
            "INTEGER (3),[keyword] VARCHAR (60),[status] INTEGER (3),[type] INTEGER (3))"_s}));

    // A second start leaves an existing whole list alone, even when it differs from the
    // resource.
    const QByteArray editedText = readAll(u":/prd/cityarea"_s) + "990100 edited\r\n";
    QFile edited(cityArea);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(editedText);
    edited.close();
    // The edited file reads as a whole list, so it must survive this start unchanged.
    StartedWindow again(program.path(), program.path(), dataFolder);
    EXPECT_TRUE(again.created);
    EXPECT_EQ(readAll(cityArea), editedText);
}

// A list that does not read as one, or only partly, would make district jobs vanish: it is
// written again.
TEST(Startup, RewritesADivisionListThatDoesNotRead) {
    const QByteArray shipped = readAll(u":/prd/cityarea"_s);
    // Searches from three bytes before the end, so the final line break is not found. The previous
    // newline is found instead, and the kept text ends with a newline but lacks the last line.
    const QByteArray shippedLines = shipped.left(shipped.lastIndexOf("\n", shipped.size() - 3) + 1);
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"lines without codes", "广州市\r\n深圳市\r\n"},
        {"binary", QByteArray("\x00\x01\x02\xff\xfe", 5)},
        {"cut after 20 KB", shipped.left(20 * 1024)},
        {"last line missing, every province there", shippedLines},
    };
    // Each case gets its own folder, so a list written again in one case cannot hide the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir program;
        const QString cityArea = QDir(program.path()).filePath(u"cityarea.txt"_s);
        QFile damaged(cityArea);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.text);
        damaged.close();
        // The working, program and data folders are all the same here, so the list sits where the
        // damaged file was written.
        StartedWindow w(program.path(), program.path(), program.path());
        EXPECT_TRUE(w.created);
        EXPECT_EQ(readAll(cityArea), readAll(u":/prd/cityarea"_s));
    }
}

// The window starts with a faulty hosts file but says once what in it has no effect.
TEST(Startup, WarnsOnceAboutAFaultyHostsFile) {
    QTemporaryDir program;
    QDir(program.path()).mkpath(u"app"_s);
    QFile hosts(QDir(program.path()).filePath(u"app/hosts.ini"_s));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    // A key=value line with no section header; the warning below names exactly that.
    hosts.write("tencent=http://127.0.0.1:5123\n");
    hosts.close();
    StartedWindow w(program.path(), program.path(), program.path());
    EXPECT_TRUE(w.created);
    // Exactly one message, titled and worded as shown.
    EXPECT_EQ(w.messages,
              QStringList{u"提示|服务地址文件 app/hosts.ini 有误，以下设置没有生效：没有 [hosts] 段"_s});
}

// A service's reason in the status line or in a message is shown as written, never as markup.
TEST(Startup, ServiceTextInTheStatusAndMessagesIsPlainText) {
    QTemporaryDir program;
    StartedWindow w(program.path(), program.path(), program.path());
    ASSERT_TRUE(w.created);
    // The bold and image tags would render in rich text; a plain-text label shows them as
    // characters.
    const QString text = u"采集出错，已停止：<b>粗</b><img src=x>"_s;
    w.core.panel().status = text;
    // Pushes the panel state to the window so the status label takes the text.
    w.core.panel().notify();
    int shown = 0;
    for (QLabel* label : w.window.findChildren<QLabel*>())
        if (label->text() == text) {
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    // Only one label may carry the status text.
    EXPECT_EQ(shown, 1);

    Qt::TextFormat boxFormat = Qt::AutoText;
    QString boxText;
    // A second local answerer, because the one in StartedWindow stopped when its constructor
    // returned.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxFormat = box->textFormat();
            boxText = box->text();
            box->accept();
        }
    });
    dismiss.start(20);
    // Blocks in the modal box until the timer reads its format and text and accepts it.
    w.core.showMessage(text);
    EXPECT_EQ(boxText, text);
    EXPECT_EQ(boxFormat, Qt::PlainText);
}

// A second instance on the same dwz.db would clear the first one's queue: it must not start.
TEST(Startup, OneRunningInstancePerProgramFolder) {
    QTemporaryDir program;
    std::unique_ptr<QLockFile> first = StartupChecks::lockProgramFolder(program.path());
    ASSERT_TRUE(first);
    QString failure = u"unset"_s;
    // A second lock on the same folder fails with an empty reason, which tells "another instance"
    // apart from a lock that could not be made.
    EXPECT_FALSE(StartupChecks::lockProgramFolder(program.path(), &failure));
    EXPECT_EQ(failure, QString()) << "held by another instance";
    QTemporaryDir otherProgram;
    // Locks are per folder: another folder can be locked while the first is held.
    EXPECT_TRUE(StartupChecks::lockProgramFolder(otherProgram.path()));
    first.reset();
    // Releasing the first lock frees the folder again.
    EXPECT_TRUE(StartupChecks::lockProgramFolder(program.path()));
}

// A lock file that cannot be made is not "another instance": the reason says what is wrong.
TEST(Startup, ALockThatCannotBeMadeSaysWhy) {
    const struct {
        const char* name;
        // Captureless lambdas convert to this plain function pointer.
        bool (*spoil)(SmallDisk&);
        QString reason;
    } cases[] = {
        {"full disk", [](SmallDisk& d) { return d.fill(); }, u"磁盘已满或无法写入"_s},
        {"read-only folder", [](SmallDisk& d) { return d.makeReadOnly(); }, u"没有写入权限"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(1);
        // On a machine where the small disk cannot be mounted, the test is skipped rather than
        // failed.
        if (!disk.isMounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        ASSERT_TRUE(c.spoil(disk)) << disk.whyNot().toStdString();
        QString failure;
        EXPECT_FALSE(StartupChecks::lockProgramFolder(disk.path(), &failure));
        // The reason names the lock file's native path and what went wrong with it.
        EXPECT_EQ(failure, u"无法创建锁文件 %1：%2"_s.arg(
                               QDir::toNativeSeparators(disk.filePath(u"dwz.lock"_s)), c.reason));
    }
}

// A damaged dwz.db is recognised as such, kept aside under a new name, and a new one works.
TEST(Startup, ADamagedDatabaseIsKeptAsideAndReplaced) {
    QTemporaryDir program;
    const QString database = QDir(program.path()).filePath(u"dwz.db"_s);
    QFile damaged(database);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 22 bytes repeated 200 times gives 4400 bytes of text with no database header.
    const QByteArray garbage = QByteArray("not a database at all ").repeated(200);
    damaged.write(garbage);
    damaged.close();
    try {
        DatabaseTables::create(database);
        // Reached only if create did not throw, which fails the test.
        FAIL() << "a damaged file opened as a database";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.isDamagedFile()) << error.code();
        EXPECT_EQ(StartupChecks::damagedDatabaseQuestion(database, u"file is not a database"_s),
                  u"数据库文件已损坏，无法打开："_s + database +
                      u"（file is not a database）\n\n是否把损坏的文件改名保留，并新建一个空的数据库继续？"_s);
    }
    // The damaged file is renamed, not deleted: its bytes stay under the new name, and the old
    // path is free for a new database.
    const QString aside = StartupChecks::setDamagedDatabaseAside(database);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(aside.startsWith(database + u".damaged-"_s));
    EXPECT_EQ(readAll(aside), garbage);
    DatabaseTables::create(database);
    // Two tables and one index.
    EXPECT_EQ(schema(database).size(), 3);
}

TEST(Startup, RefusesToRunOutsideTheProgramFolder) {
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    // The working folder differs from the program folder, so prepare must fail with the unzip
    // hint.
    StartedWindow w(elsewhere.path(), program.path(), program.path());
    EXPECT_FALSE(w.created);
    EXPECT_EQ(w.messages, QStringList{u"提示|不要在压缩包里运行，请正确解压软件到文件夹"_s});
    EXPECT_TRUE(QFile::exists(QDir(program.path()).filePath(u"dwz.db"_s)))
        << "the database is still created beside the program";
}

TEST(Startup, TheCollectTabHasEveryControlWithItsDefault) {
    QTemporaryDir program;
    StartedWindow w(program.path(), program.path(), program.path());
    MainWindow& f = w.window;
    // Five tabs, with the collect tab selected at start.
    EXPECT_EQ(f.pageControl->count(), 5);
    EXPECT_EQ(f.pageControl->tabText(0), u"数据采集"_s);
    EXPECT_EQ(f.pageControl->tabText(1), u"地图查看"_s);
    EXPECT_EQ(f.pageControl->currentIndex(), 0);
    EXPECT_TRUE(f.amapRadio->isChecked());
    EXPECT_EQ(f.dropLandlineBox->text(), u"不要座机 "_s);
    EXPECT_FALSE(f.dropLandlineBox->isChecked());
    EXPECT_TRUE(f.dropNoContactBox->isChecked());
    EXPECT_TRUE(f.countyLevelBox->isChecked());
    EXPECT_EQ(f.startButton->text(), u"开始采集"_s);
    EXPECT_FALSE(f.stopButton->isEnabled());
    EXPECT_EQ(f.recordCountLabel->text(), u"0"_s);
    EXPECT_TRUE(f.recordGrid->isColumnHidden(0));
    EXPECT_EQ(f.recordGrid->columnWidth(2), 180);
    // The grid holds one row even before any record arrives.
    EXPECT_EQ(f.recordGrid->model()->rowCount(), 1) << "one empty data row under the header";
    QStringList texts;
    for (const QLabel* label : f.findChildren<QLabel*>())
        texts << label->text();
    // Each caption must be the text of some label on the window.
    for (const QString& caption :
         {u"选择或输入城市"_s, u"输入行业关键词，如：餐饮"_s, u"标题排除的词，多个词的用空格分开"_s,
          u"地址排除的词，多个词的用空格分开"_s, u"成功采集条数："_s})
        EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();
}

namespace {

// Copies the folder's files and subfolders into target, keeping their permissions.
bool copyFolder(const QString& from, const QString& target) {
    // Works depth-first through subfolders. The first failing mkpath or copy returns false and
    // leaves what was already copied.
    if (!QDir().mkpath(target))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString copy = QDir(target).filePath(entry.fileName());
        if (entry.isDir() ? !copyFolder(entry.filePath(), copy)
                          : !QFile::copy(entry.filePath(), copy))
            return false;
    }
    return true;
}

} // namespace

// The real program, copied with the files it reads beside itself into a fresh folder and
// started from there, prepares its files and keeps running. A copy sees nothing an earlier run
// left in the build folder, touches none of it, and runs while the program is open there.
TEST(Startup, TheProgramPreparesItsFilesWhenStartedFromItsFolder) {
    QTemporaryDir appData;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid() && appData.isValid());
    const QString executable = folder.filePath(u"dozevevaza"_s);
    // Copies the executable and its libs folder into a fresh folder, so nothing left in the build
    // folder is seen or changed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVZ_BUILD_DIR "/dozevevaza"), executable));
    ASSERT_TRUE(copyFolder(QStringLiteral(DVZ_BUILD_DIR "/libs"), folder.filePath(u"libs"_s)));
    ASSERT_FALSE(QFileInfo::exists(folder.filePath(u"dwz.db"_s)));
    ASSERT_FALSE(QFileInfo::exists(folder.filePath(u"app"_s)));

    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The list goes to a temporary APPDATA, and the offscreen platform lets the window start
    // without a display.
    env.insert(u"APPDATA"_s, appData.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start(executable, {});
    ASSERT_TRUE(program.waitForStarted());
    const QString cityArea = appData.filePath(u"DozeveVaza/cityarea.txt"_s);
    const QString appFolder = folder.filePath(u"app"_s);
    const QString database = folder.filePath(u"dwz.db"_s);
    // Polls every 100 ms, up to 300 times (about 30 s), until the list, the app folder and the
    // database all exist.
    for (int i = 0; i < 300 && !(QFile::exists(cityArea) && QDir(appFolder).exists() &&
                                 QFile::exists(database));
         ++i)
        QTest::qWait(100);
    // Standard error is printed if the program has ended.
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // The program keeps running on its own, so it is killed before its files are checked.
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(readAll(cityArea), readAll(u":/prd/cityarea"_s));
    EXPECT_TRUE(QDir(appFolder).exists());
    EXPECT_FALSE(schema(database).isEmpty());
}

TEST(Startup, ClosingTheMainWindowEndsTheProgramWhileOtherWindowsAreOpen) {
    QTemporaryDir program;
    StartedWindow w(program.path(), program.path(), program.path());
    w.window.show();
    // A second top-level window stays open, so the event loop cannot end just because the last
    // window closed.
    QWidget otherWindow; // a dialog left open, or a hidden browser view
    otherWindow.show();
    // The close is queued to run inside exec. The 10 s timer exits with 1, so a return of 0 shows
    // that closing the main window ended the loop.
    QTimer::singleShot(0, &w.window, [&w] { w.window.close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(Startup, ADataFolderWhoseBaseIsMissingIsCreatedWithItsList) {
    QTemporaryDir program;
    // Neither the data folder nor its parents exist inside the temporary folder, so prepare must
    // create the whole path.
    const QString dataFolder = program.filePath(u"fresh-account/.local/share/DozeveVaza"_s);
    StartedWindow w(program.path(), program.path(), dataFolder);
    EXPECT_TRUE(w.created);
    EXPECT_EQ(readAll(QDir(dataFolder).filePath(u"cityarea.txt"_s)), readAll(u":/prd/cityarea"_s));
}
