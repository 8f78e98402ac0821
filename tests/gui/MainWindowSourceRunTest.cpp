// Runs of the page-driven sources through the main window's own controls, in the real hidden
// browser windows against the simulator. Each window is saved as
// build/screenshots/main_window_<source>.png for people to look at.
#include "browser/BrowserWindows.h"
#include "browser/EventLoopWait.h"
#include "core/CollectorCore.h"
#include "gui/MainWindow.h"
#include "settings/AppSettings.h"
#include "store/DatabaseTables.h"
#include "support/MapSim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One parameter row: the source's name, the radio button that picks it, the city and keyword typed
// in, and the expected text of the record count label.
struct WindowRunCase {
    const char* name;
    // A pointer to member, so each case names its button before the window exists; it is applied
    // with .* to the window the test builds.
    QRadioButton* MainWindow::*radio;
    QString city;
    QString keyword;
    QString records;
};

class MainWindowSourceRun : public ::testing::TestWithParam<WindowRunCase> {};

TEST_P(MainWindowSourceRun, ARunThroughTheButtonsEndsByItselfWithTheShops) {
    const WindowRunCase& c = GetParam();
    QTemporaryDir folder;
    MapSim sim;
    // The working folder gets the simulator's hosts file, a copy of resources/jqlite under libs,
    // and fresh tables in dwz.db.
    ASSERT_TRUE(sim.writeHostsIni(folder.path()));
    QDir(folder.path()).mkpath(u"libs"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVZ_SOURCE_DIR "/resources/jqlite"),
                            folder.filePath(u"libs/jqlite"_s)));
    const QString db = QDir(folder.path()).filePath(u"dwz.db"_s);
    DatabaseTables::create(db);
    AppSettings settings;
    // The temporary folder serves as all three paths of the core, with the new database between
    // them.
    CollectorCore core({folder.path(), db, folder.path()}, settings);
    core.setClock(RunClock(0.3));
    // Built before the window and kept alive for the whole test, so the run has its browser
    // windows.
    BrowserWindows browsers(core);
    MainWindow window(core);
    ASSERT_TRUE(window.prepare());
    window.resize(1100, 700);
    window.show();

    window.cityMemo->setPlainText(c.city);
    window.keywordMemo->setPlainText(c.keyword);
    (window.*c.radio)->setChecked(true);
    // The county-level box is cleared, so each run covers the city alone.
    window.countyLevelBox->setChecked(false);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    ASSERT_TRUE(window.stopButton->isEnabled());
    // The run must end by itself, within 300 s, which shows as the stop button turning disabled
    // again.
    ASSERT_TRUE(waitUntil([&] { return !window.stopButton->isEnabled(); }, 300000));

    // The expected count is per source: 23, 3 and 10 records.
    EXPECT_EQ(window.recordCountLabel->text(), c.records);
    EXPECT_EQ(window.statusLabel->text(), u"已完成"_s);
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(window.grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/main_window_") +
                                   QString::fromLatin1(c.name) + u".png"_s));
}

// The third argument names each instance after its case, so results read as map360, baidu and
// sogou, the same names used for the screenshot files.
INSTANTIATE_TEST_SUITE_P(Sources, MainWindowSourceRun,
                         ::testing::Values(WindowRunCase{"map360", &MainWindow::map360Radio,
                                                         u"许昌市"_s, u"超市"_s, u"23"_s},
                                           WindowRunCase{"baidu", &MainWindow::baiduRadio,
                                                         u"北京市"_s, u"咖啡"_s, u"3"_s},
                                           WindowRunCase{"sogou", &MainWindow::sogouRadio,
                                                         u"广州市"_s, u"餐饮"_s, u"10"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
