// The updater window: its controls, a run shown in it, and closing it in the middle of a run.
#include "gui/UpdaterWindow.h"
#include "common/BrowserUserAgent.h"
#include "update/ScriptedHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A manifest listing one file, f.bin, to be downloaded from url. It has no AppVersion element.
QByteArray manifestFor(const QString& url) {
    return (u"<UpdateInfo><FileList><File><FileName>f.bin</FileName><DownLoadUrl>%1</DownLoadUrl>"
            u"</File></FileList></UpdateInfo>"_s.arg(url))
        .toUtf8();
}

// Answers the message boxes that come up with the given button text and records their texts.
class BoxAnswerer {
public:
    // Every 10 ms it looks at the active modal widget. If that is a message box, it records its
    // text and clicks either its only button or the button whose text equals the answer. A box
    // with several buttons and none matching stays open and is recorded again on every tick. The
    // timer lambda captures this, so the object must stay where it was built; destroying it stops
    // the timer.
    explicit BoxAnswerer(QString answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            for (QAbstractButton* button : box->buttons()) {
                // A box with a single button is clicked whatever that button says, so a plain
                // information box never blocks the test.
                if (box->buttons().size() == 1 || button->text() == m_answer) {
                    button->click();
                    return;
                }
            }
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QString m_answer;
    QTimer m_timer;
};
} // namespace

TEST(UpdaterWindow, ControlsAsLaidOut) {
    QTemporaryDir dir;
    // Both windows in these tests work inside a fresh temporary folder, so nothing from an earlier
    // run is seen.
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
        // The expected list below also fixes the order in which findChildren yields the buttons.
        EXPECT_TRUE(button->isHidden());
        hidden << button->text();
    }
    EXPECT_EQ(hidden, QStringList({u"检查更新"_s, u"强制更新"_s, u"退出"_s}));
}

TEST(UpdaterWindow, ClosingDuringARunAbortsTheTransferFirst) {
    QTemporaryDir dir;
    ScriptedHttpServer server;
    // The second chunk is held back until the end: the close comes after exactly one chunk.
    server.serveFile("/f.bin", QByteArray(25000, 'a'),
                     ScriptedHttpServer::Mode::HoldAfterFirstGet);
    // The manifest points at f.bin on the same server, so fetching the manifest leads straight to
    // the held download.
    server.serveFile("/manifest.xml", manifestFor(server.url("/f.bin")));
    UpdaterWindow window(dir.path(), dir.filePath(u"dozevevaza"_s));
    window.setUpdateInfoUrl(server.url("/manifest.xml"));
    window.show();

    // Close as soon as the first chunk has arrived, from inside the running transfer.
    QString hintDuringRun;
    int progressDuringRun = 0;
    QTimer closer;
    // The window is the context object, so the connection ends with the window. The first tick
    // after progress turns positive records the hint and progress and then closes the window; the
    // non-empty hint keeps it from acting twice.
    QObject::connect(&closer, &QTimer::timeout, &window, [&] {
        if (window.progressValue() > 0 && hintDuringRun.isEmpty()) {
            hintDuringRun = window.hintText();
            progressDuringRun = window.progressValue();
            // A screenshot is only saved when the environment variable is set.
            const QString screenshot = qEnvironmentVariable("DVZ_UPDATER_SCREENSHOT");
            if (!screenshot.isEmpty())
                window.grab().save(screenshot);
            window.close();
            EXPECT_TRUE(window.isVisible()); // waits for the run to return
        }
    });
    closer.start(10);
    // Answers the confirmation box that the close brings up with 是, so the abort goes ahead.
    BoxAnswerer answerer(u"是"_s);
    const QDeadlineTimer deadline(20000);
    // Waits until the close has happened and the window is hidden, but for at most 20 seconds so a
    // hung run fails the test instead of blocking it.
    while (!deadline.hasExpired() && (hintDuringRun.isEmpty() || window.isVisible()))
        QTest::qWait(20);
    EXPECT_EQ(answerer.texts, QStringList{u"文件还没有下载完毕，确认要中断吗？"_s});
    EXPECT_EQ(hintDuringRun, u"正在升级中，请勿使用软件。。。");
    // The progress at close time is that of the first chunk alone, because the server holds back
    // the rest.
    EXPECT_EQ(progressDuringRun, 10240);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.run().abortRequested());
    EXPECT_EQ(window.hintText(), u"下载已被用户中断");
    // The target file never reaches the install folder when the run is aborted.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"f.bin"_s)));
    // What arrived stays staged for the next run to resume.
    EXPECT_EQ(QFileInfo(dir.filePath(u"Temp/f.bin"_s)).size() % 10240, 0);
}

// Closing while the manifest is still on its way asks, and on 是 ends the fetch as an abort.
TEST(UpdaterWindow, ClosingDuringTheManifestFetchAsksAndAborts) {
    // Each answer gets its own folder, server and window, so the two runs share nothing.
    for (const QString& answer : {u"否"_s, u"是"_s}) {
        QTemporaryDir dir;
        ScriptedHttpServer server;
        // Gated keeps the manifest answer back until openGate, so the close lands while the fetch
        // is still running.
        server.serveFile("/manifest.xml", "<UpdateInfo/>", ScriptedHttpServer::Mode::Gated);
        UpdaterWindow window(dir.path(), dir.filePath(u"dozevevaza"_s));
        window.setUpdateInfoUrl(server.url("/manifest.xml"));
        window.show();
        BoxAnswerer answerer(answer);
        bool closed = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &window, [&] {
            // Closing waits until the server has seen a request, which shows the manifest fetch is
            // under way.
            if (closed || server.requests().empty())
                return;
            closed = true;
            window.close();
            // 否 goes on with the run: the manifest comes and there is nothing to do.
            if (answer == u"否")
                server.openGate();
        });
        closer.start(10);
        const QDeadlineTimer deadline(20000);
        // Waits until the close has been made and the window has gone, for at most 20 seconds.
        while (!deadline.hasExpired() && (!closed || window.isVisible()))
            QTest::qWait(20);
        // Releases the held request in the 是 case as well, before the server and window are
        // destroyed at the end of the iteration.
        server.openGate();
        EXPECT_FALSE(window.isVisible()) << answer.toStdString();
        ASSERT_FALSE(answerer.texts.isEmpty()) << answer.toStdString();
        EXPECT_EQ(answerer.texts[0], u"文件还没有下载完毕，确认要中断吗？");
        // Reads the window's error log in the temporary folder; a missing log reads as empty.
        const QString log = QString::fromUtf8([&] {
            QFile file(dir.filePath(u"Error.Log"_s));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        if (answer == u"是") {
            EXPECT_EQ(answerer.texts.size(), 1); // no error prompt after the abort
            EXPECT_EQ(window.hintText(), u"下载已被用户中断");
            EXPECT_TRUE(log.contains(u": 下载已被用户中断"_s)) << log.toStdString();
        } else {
            EXPECT_EQ(answerer.texts, QStringList({u"文件还没有下载完毕，确认要中断吗？"_s,
                                                   u"当前系统及文件都是最新的，无需更新！"_s}));
            EXPECT_TRUE(log.isEmpty());
        }
    }
}

TEST(UpdaterWindow, ConfigurationButtonKeepsTheManifestAddressInUpdateIni) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Update.ini"_s);
    // Seeds the ini file with an address, so the dialog has a stored value to start from.
    QSettings(ini, QSettings::IniFormat)
        .setValue(u"Web/UpdateInfoUrl"_s, u"http://old/UpdateInfo.xml"_s);
    UpdaterWindow window(dir.path(), dir.filePath(u"dozevevaza"_s));
    struct Answer {
        const char* typed;
        bool accept;
        const char* stored;
    };
    // Two rounds: an accepted text with blanks around it is stored trimmed, and a rejected dialog
    // leaves the value stored by the first round.
    for (const Answer& answer :
         {Answer{"  http://new/UpdateInfo.xml  ", true, "http://new/UpdateInfo.xml"},
          Answer{"http://ignored", false, "http://new/UpdateInfo.xml"}}) {
        QString shownDefault;
        QString caption;
        // The single shot fires while btnConfigClick runs the dialog's own event loop. An ASSERT
        // inside the lambda only leaves the lambda, and the checks after btnConfigClick still run.
        QTimer::singleShot(100, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            shownDefault = dialog->textValue();
            caption = dialog->windowTitle();
            dialog->setTextValue(QString::fromUtf8(answer.typed));
            answer.accept ? dialog->accept() : dialog->reject();
        });
        window.btnConfigClick();
        EXPECT_EQ(caption, u"请输入UpdateInfo.xml的下载路径");
        EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(u"Web/UpdateInfoUrl"_s).toString(),
                  QString::fromUtf8(answer.stored));
        // The dialog opens already filled in rather than blank.
        EXPECT_FALSE(shownDefault.isEmpty());
    }
    // The embedded browser's user agent goes with the updater's requests.
    EXPECT_TRUE(systemBrowserUserAgent().startsWith(u"Mozilla/"_s));
}
