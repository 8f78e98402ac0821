// The updater window: its controls, a run shown in it, and closing it in the middle of a run.
#include "gui/UpdaterWindow.h"
#include "update/ScriptedHttpServer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray manifestFor(const QString& url) {
    return (u"<UpdateInfo><FileList><File><FileName>f.bin</FileName><DownLoadUrl>%1</DownLoadUrl>"
            u"</File></FileList></UpdateInfo>"_s.arg(url))
        .toUtf8();
}
} // namespace

TEST(UpdaterWindow, ControlsAsLaidOut) {
    QTemporaryDir dir;
    UpdaterWindow window(dir.path(), dir.filePath(u"dozevevaza"_s));
    EXPECT_EQ(window.size(), QSize(453, 229));
    EXPECT_EQ(window.windowTitle(), u"软件升级");
    EXPECT_EQ(window.font().family(), u"微软雅黑");
    EXPECT_EQ(window.font().pixelSize(), 13);
    const auto labels = window.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == u"下载进度"; }));
    const auto* bar = window.findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->width(), 276);
    EXPECT_EQ(bar->maximum(), 6);
    const auto* config = window.findChild<QToolButton*>();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->geometry(), QRect(-4, 210, 23, 22));
    EXPECT_EQ(config->toolTip(), u"配置");
    QStringList hidden;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->isHidden());
        hidden << button->text();
    }
    EXPECT_EQ(hidden, QStringList({u"检查更新"_s, u"强制更新"_s, u"退出"_s}));
}

TEST(UpdaterWindow, ClosingDuringARunAbortsTheTransferFirst) {
    QTemporaryDir dir;
    ScriptedHttpServer server;
    server.serveFile("/f.bin", QByteArray(25000, 'a'), ScriptedHttpServer::Mode::Slow);
    server.serveFile("/manifest.xml", manifestFor(server.url("/f.bin")));
    UpdaterWindow window(dir.path(), dir.filePath(u"dozevevaza"_s));
    window.setUpdateInfoUrl(server.url("/manifest.xml"));
    window.show();

    // Close as soon as the first chunk has arrived, from inside the running transfer.
    QString hintDuringRun;
    int progressDuringRun = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &window, [&] {
        if (window.progressValue() > 0 && hintDuringRun.isEmpty()) {
            hintDuringRun = window.hintText();
            progressDuringRun = window.progressValue();
            const QString screenshot = qEnvironmentVariable("DVZ_UPDATER_SCREENSHOT");
            if (!screenshot.isEmpty())
                window.grab().save(screenshot);
            window.close();
            EXPECT_TRUE(window.isVisible()); // waits for the run to return
        }
    });
    closer.start(10);
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && (hintDuringRun.isEmpty() || window.isVisible()))
        QTest::qWait(20);
    EXPECT_EQ(hintDuringRun, u"正在升级中，请勿使用软件。。。");
    EXPECT_EQ(progressDuringRun, 10240);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.run().abortRequested());
    EXPECT_EQ(window.hintText(), u"下载已被用户中断");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"f.bin"_s)));
    // What arrived stays staged for the next run to resume.
    EXPECT_EQ(QFileInfo(dir.filePath(u"Temp/f.bin"_s)).size() % 10240, 0);
}
