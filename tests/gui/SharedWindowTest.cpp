// The window as one machine of a shared collection, against a PostgreSQL server this program
// starts for itself and the map simulator: the settings dialog keeps the address in app.ini and
// the password in libpq's password file, and the join button works the collection's jobs.
#include "core/CollectorCore.h"
#include "gui/MainWindow.h"
#include "gui/RunProgressView.h"
#include "gui/SettingsDialog.h"
#include "settings/AppSettings.h"
#include "sources/SourceCatalog.h"
#include "store/DatabaseTables.h"
#include "store/SharedCollection.h"
#include "support/PgServerEnvironment.h"
#include "support/SimProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);
PgTestServer*& g_server = PgServerEnvironment::server();

// Answers the message boxes the code under test shows, keeping their texts.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// A program folder whose services point at the simulator, its settings read from there.
struct ProgramFolder : SimProgramFolder {
    bool prepare() {
        settings.load(folder.path());
        if (!SimProgramFolder::prepare())
            return false;
        core->setClock(RunClock(0.2));
        return true;
    }
};

// Two Tianditu jobs whose places the simulator knows, in a collection of their own that the
// program's settings name; the password is where libpq finds it, not in the address.
void planTwoJobs(ProgramFolder& program, const QString& database) {
    g_server->createDatabase(database);
    qputenv("PGPASSWORD", PgTestServer::kPassword);
    program.settings.setSharedAddress(g_server->url(database, QString()));
    StoredRun run;
    run.sourceNumber = SourceCatalog::number(SourceId::Tianditu);
    run.cities = {u"广州市"_s, u"许昌市"_s};
    run.keywords = {u"餐饮"_s};
    SharedCollection(g_server->url(database))
        .plan(run, {Job{u"广州市"_s, QString(), u"餐饮"_s, 0},
                    Job{u"许昌市"_s, QString(), u"超市"_s, 1}});
}

} // namespace

TEST(SharedWindow, TheSettingsKeepTheAddressInTheProgramAndThePasswordInThePasswordFile) {
    ASSERT_TRUE(g_server && g_server->isRunning());
    ProgramFolder program;
    ASSERT_TRUE(program.prepare());
    const QString passFile = program.folder.filePath(u"pgpass"_s);
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    QFile other(passFile);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("otherhost:5432:*:someone:kept\n");
    other.close();

    SettingsDialog dialog(program.settings, QString());
    auto* address = dialog.findChild<QLineEdit*>(u"sharedAddressEdit"_s);
    auto* password = dialog.findChild<QLineEdit*>(u"sharedPasswordEdit"_s);
    ASSERT_TRUE(address && password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    dialog.show();
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/settings_shared.png")));
    struct Case {
        const char* name;
        QString address;
        QString message; // empty: saved
    };
    const QString plain = g_server->url(u"postgres"_s, QString());
    const Case cases[] = {
        {"not an address", u"dwz.db"_s,
         u"共享采集的地址无效，应是 postgresql://用户@服务器:端口/数据库 的形式"_s},
        {"a password in the address", g_server->url(u"postgres"_s),
         u"数据库地址里不要写密码，请填在密码框里"_s},
        {"the address, the password in its box", plain, QString()},
    };
    for (const Case& c : cases) {
        MessageBoxAnswerer answers;
        address->setText(c.address);
        address->setModified(true);
        password->setText(u"pa:ss\\word"_s);
        dialog.save();
        EXPECT_EQ(answers.texts.value(0), c.message) << c.name;
    }
    EXPECT_EQ(program.settings.sharedAddress(), plain);
    EXPECT_TRUE(password->text().isEmpty());
    const QSettings ini(AppSettings::iniPathIn(program.folder.path()), QSettings::IniFormat);
    EXPECT_EQ(ini.value(u"C/sharedUrl"_s).toString(), plain);
    QFile file(passFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_EQ(written, u"otherhost:5432:*:someone:kept\n127.0.0.1:%1:postgres:dvz:pa\\:ss\\\\word\n"_s
                           .arg(g_server->port()));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    qunsetenv("PGPASSFILE");
}

// The join button works the plan's jobs with this machine's settings; the bar shows the
// collection's figures, the grid what this machine kept. Places this machine collected on its
// own before still reach the collection. The window is saved as
// build/screenshots/main_window_shared.png while it works.
TEST(SharedWindow, TheWindowJoinsACollectionAndWorksItsJobs) {
    ASSERT_TRUE(g_server && g_server->isRunning());
    ProgramFolder program;
    ASSERT_TRUE(program.prepare());
    planTwoJobs(program, u"window_join"_s);
    MainWindow window(*program.core);
    ASSERT_TRUE(window.prepare());
    window.show();
    // A run of this machine alone, of the plan's first job.
    window.cityMemo->setPlainText(u"广州市"_s);
    window.keywordMemo->setPlainText(u"餐饮"_s);
    window.tiandituRadio->setChecked(true);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton->isEnabled(); }, 60000));
    const int keptAlone = window.recordCountLabel->text().toInt();
    ASSERT_EQ(keptAlone, 10);
    QStringList titlesAlone;
    for (int row = 0; row < keptAlone; ++row)
        titlesAlone << window.recordGrid->model()->index(row, 2).data().toString();

    EXPECT_TRUE(window.joinSharedButton->isEnabled());
    QTest::mouseClick(window.joinSharedButton, Qt::LeftButton);
    EXPECT_FALSE(window.startButton->isEnabled());
    EXPECT_FALSE(window.joinSharedButton->isEnabled());
    EXPECT_TRUE(window.stopButton->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.runProgressView->bar->text() == u"任务 1/2"_s; }, 60000));
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/main_window_shared.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.joinSharedButton->isEnabled(); }, 60000));

    SharedCollection collection(g_server->url(u"window_join"_s));
    const SharedCollection::Figures figures = collection.figures();
    EXPECT_EQ(window.statusLabel->text(),
              u"共享采集没有等待的任务了，本机完成 2 个任务，保存到共享采集 %1 条数据"_s.arg(
                  figures.records));
    EXPECT_TRUE(window.startButton->isEnabled());
    EXPECT_EQ(figures.done, 2);
    EXPECT_GT(figures.records, keptAlone);
    EXPECT_EQ(window.recordCountLabel->text().toInt(), keptAlone + figures.records);
    EXPECT_EQ(window.recordGrid->model()->rowCount(), keptAlone + figures.records);
    QStringList titlesShared;
    for (const CollectedRecord& record : collection.records())
        titlesShared << record.title;
    for (const QString& title : titlesAlone)
        EXPECT_TRUE(titlesShared.contains(title)) << title.toStdString();
    qunsetenv("PGPASSWORD");
}

// Stopping gives the job in hand back to the queue.
TEST(SharedWindow, StopLeavesTheCollectionAndGivesTheJobBack) {
    ASSERT_TRUE(g_server && g_server->isRunning());
    ProgramFolder program;
    ASSERT_TRUE(program.prepare());
    program.core->setClock(RunClock(1));
    planTwoJobs(program, u"window_stop"_s);
    MainWindow window(*program.core);
    ASSERT_TRUE(window.prepare());
    QTest::mouseClick(window.joinSharedButton, Qt::LeftButton);
    ASSERT_TRUE(window.stopButton->isEnabled());
    QTest::mouseClick(window.stopButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.joinSharedButton->isEnabled(); }, 30000));
    EXPECT_TRUE(window.statusLabel->text().startsWith(u"已退出共享采集"_s))
        << window.statusLabel->text().toStdString();
    const SharedCollection::Figures figures =
        SharedCollection(g_server->url(u"window_stop"_s)).figures();
    EXPECT_EQ(figures.waiting, 2);
    EXPECT_EQ(figures.inHand, 0);
    qunsetenv("PGPASSWORD");
}
