// The platform pieces behind the updater: replacing and restarting a program on Linux, and
// finding and ending processes by executable name.
#include "common/ProcessControl.h"
#include "common/ReplaceScript.h"
#include "update/UpdateTestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PlatformPieces, ShellScriptWaitsReplacesRestartsAndCleansUp) {
    QTemporaryDir base;
    // Blanks and a quote in the folder name must not break the script.
    const QString folder = base.filePath(u"my 'app' folder"_s);
    const QString oldExe = folder + u"/dozevevaza"_s;
    const QString newExe = folder + u"/Temp/dozevevaza"_s;
    ASSERT_TRUE(writeFileBytes(oldExe, "#!/bin/sh\necho old > ran.txt\n", true));
    const QByteArray newProgram = "#!/bin/sh\npwd > ran.txt\n";
    ASSERT_TRUE(writeFileBytes(newExe, newProgram, true));

    QProcess running; // stands for the program that is ending
    running.start(u"/bin/sleep"_s, {u"1"_s});
    ASSERT_TRUE(running.waitForStarted());
    const QString script = replaceScriptPath(oldExe);
    EXPECT_EQ(script, folder + u"/dozevevaza.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(replaceShellScriptText(oldExe, newExe, running.processId()).toUtf8());
    file.close();
    ASSERT_TRUE(QProcess::startDetached(u"/bin/sh"_s, {script}));

    QThread::msleep(300);
    EXPECT_EQ(readFileBytes(oldExe), "#!/bin/sh\necho old > ran.txt\n"); // still waiting
    ASSERT_TRUE(running.waitForFinished(5000));

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && (readFileBytes(folder + u"/ran.txt"_s).isEmpty() ||
                                      QFileInfo::exists(script) || QFileInfo::exists(newExe)))
        QThread::msleep(50);
    EXPECT_EQ(readFileBytes(oldExe), newProgram);
    EXPECT_EQ(readFileBytes(folder + u"/ran.txt"_s).trimmed(),
              folder.toUtf8()); // restarted in its folder
    EXPECT_FALSE(QFileInfo::exists(newExe));
    EXPECT_FALSE(QFileInfo::exists(script));
}

TEST(PlatformPieces, ProcessesAreFoundAndEndedByExecutableName) {
    QTemporaryDir dir;
    const QString probe = dir.filePath(u"dvz-probe-proc"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, probe));
    EXPECT_FALSE(isTaskRunning(u"dvz-probe-proc"_s));
    QProcess process;
    process.start(probe, {u"30"_s});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(isTaskRunning(u"DVZ-Probe-Proc"_s));
    EXPECT_TRUE(isTaskRunning(probe));
    killTask(u"dvz-probe-proc"_s);
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_FALSE(isTaskRunning(u"dvz-probe-proc"_s));
    EXPECT_FALSE(isTaskRunning(QString()));
}
