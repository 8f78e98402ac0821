#include "core/CollectorCore.h"
#include "core/StartupChecks.h"
#include "gui/MainWindow.h"
#include "gui/RunProgressView.h"
#include "settings/AppSettings.h"
#include "store/DatabaseTables.h"
#include "support/SimProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// A whole run driven through the main window's own controls, against the simulator. The window
// is saved as build/screenshots/main_window_run.png for people to look at.
TEST(MainWindowRun, ATiandituRunThroughTheButtonsFillsTheGrid) {
    SimProgramFolder program;
    ASSERT_TRUE(program.prepare());
    CollectorCore& core = *program.core;
    core.setClock(RunClock(0.05));
    MainWindow window(core);
    ASSERT_TRUE(window.prepare());
    window.show();

    window.cityMemo->setPlainText(u"广州市"_s);
    window.keywordMemo->setPlainText(u"餐饮"_s);
    window.tiandituRadio->setChecked(true);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    EXPECT_TRUE(window.stopButton->isEnabled());
    EXPECT_FALSE(window.startButton->isEnabled());
    EXPECT_EQ(window.startButton->text(), u"正在采集"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.stopButton->isEnabled(); }, 60000));

    EXPECT_EQ(window.recordCountLabel->text(), u"10"_s);
    EXPECT_EQ(window.statusLabel->text(), u"已完成"_s);
    EXPECT_EQ(window.startButton->text(), u"开始采集"_s);
    EXPECT_EQ(window.recordGrid->model()->rowCount(), 10);
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/main_window_run.png")));
}

// A run of twenty jobs: the job figures and the time left show beside the status line while
// the run goes and go away when it ends. The window in the middle of the run is saved as
// build/screenshots/main_window_progress.png.
TEST(MainWindowRun, JobProgressShowsBesideTheStatusLineWhileARunGoes) {
    SimProgramFolder program;
    ASSERT_TRUE(program.prepare());
    CollectorCore& core = *program.core;
    core.setClock(RunClock(0.1));
    MainWindow window(core);
    ASSERT_TRUE(window.prepare());
    window.show();
    const RunProgressView& progress = *window.runProgressView;
    EXPECT_FALSE(progress.isVisible());

    window.cityMemo->setPlainText(u"广州市\n北京市\n上海市\n苏州市\n许昌市"_s);
    window.keywordMemo->setPlainText(u"餐饮\n超市\n咖啡\n酒店"_s);
    window.tiandituRadio->setChecked(true);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.bar->text(), u"任务 0/20"_s);
    EXPECT_EQ(progress.remainingLabel->text(), u"剩余时间计算中"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.bar->value() >= 6; }, 60000));
    EXPECT_EQ(progress.bar->maximum(), 20);
    EXPECT_EQ(progress.bar->text(), u"任务 %1/20"_s.arg(progress.bar->value()));
    EXPECT_TRUE(progress.remainingLabel->text().startsWith(u"剩余约 "_s))
        << progress.remainingLabel->text().toStdString();
    EXPECT_TRUE(window.statusLabel->text().startsWith(u"正在采集："_s));
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        window.grab().save(QStringLiteral(DVZ_BUILD_DIR "/screenshots/main_window_progress.png")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.stopButton->isEnabled(); }, 120000));
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(window.statusLabel->text(), u"已完成"_s);
}

// A Tencent run that splits areas, through the window: the check box is a choice only for the
// sources that search areas; the quarters make the job figures grow while the run goes; the end
// says how the areas went. The window in the middle of the run is saved as
// build/screenshots/main_window_split_areas.png.
TEST(MainWindowRun, ASplitRunGrowsItsJobsAndReportsItsAreas) {
    SimProgramFolder program(u"coverage"_s);
    ASSERT_TRUE(program.prepare());
    CollectorCore& core = *program.core;
    core.setClock(RunClock(0.02));
    MainWindow window(core);
    ASSERT_TRUE(window.prepare());
    window.resize(1100, 700);
    window.show();

    EXPECT_FALSE(window.splitAreasBox->isChecked()) << "the usual search stays the default";
    window.baiduRadio->setChecked(true);
    EXPECT_FALSE(window.splitAreasBox->isEnabled());
    window.tencentRadio->setChecked(true);
    EXPECT_TRUE(window.splitAreasBox->isEnabled());
    window.splitAreasBox->setChecked(true);
    window.cityMemo->setPlainText(u"厦门市"_s);
    window.keywordMemo->setPlainText(u"餐饮"_s);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    const RunProgressView& progress = *window.runProgressView;
    EXPECT_EQ(progress.bar->text(), u"任务 0/1"_s) << "one job: the city over its rectangle";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return progress.bar->value() >= 8 && window.recordCountLabel->text().toInt() >= 300;
        },
        60000));
    EXPECT_GT(progress.bar->maximum(), 9);
    QDir().mkpath(QStringLiteral(DVZ_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(window.grab().save(
        QStringLiteral(DVZ_BUILD_DIR "/screenshots/main_window_split_areas.png")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.stopButton->isEnabled(); }, 120000));
    EXPECT_TRUE(window.statusLabel->text().startsWith(u"已完成，搜索了 "_s))
        << window.statusLabel->text().toStdString();
    EXPECT_GE(window.recordCountLabel->text().toInt(), 1800);
}
