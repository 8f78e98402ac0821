// The platform pieces behind the updater: replacing and restarting a program on Linux, and
// finding and ending processes by executable name.
#include "common/ProcessControl.h"
#include "common/ReplaceScript.h"
#include "update/UnappliedUpdate.h"
#include "update/UpdateTestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Waits until a process runs the script (its command line names it); false after 10 s.
bool scriptIsRunning(const QString& script) {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QStringList pids = QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs);
        for (const QString& pid : pids) {
            QFile cmdline(u"/proc/"_s + pid + u"/cmdline"_s);
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(script.toUtf8()))
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace

TEST(PlatformPieces, ShellScriptWaitsReplacesRestartsAndCleansUp) {
    QTemporaryDir base;
    // Blanks and a quote in the folder name must not break the script.
    const QString folder = base.filePath(u"my 'app' folder"_s);
    const QString oldExe = folder + u"/dozevevaza"_s;
    const QString newExe = folder + u"/Temp/dozevevaza"_s;
    ASSERT_TRUE(writeFileBytes(oldExe, "#!/bin/sh\necho old > ran.txt\n", true));
    const QByteArray newProgram = "#!/bin/sh\npwd > ran.txt\n";
    ASSERT_TRUE(writeFileBytes(newExe, newProgram, true));

    QProcess running; // stands for the program that is ending; the test ends it
    running.start(u"/bin/sleep"_s, {u"30"_s});
    ASSERT_TRUE(running.waitForStarted());
    const QString script = replaceScriptPath(oldExe);
    EXPECT_EQ(script, folder + u"/dozevevaza.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(replaceShellScriptText(oldExe, newExe, running.processId()).toUtf8());
    file.close();
    ASSERT_TRUE(QProcess::startDetached(u"/bin/sh"_s, {script}));

    // While the program runs, the script (seen running) waits and replaces nothing.
    ASSERT_TRUE(scriptIsRunning(script));
    EXPECT_EQ(readFileBytes(oldExe), "#!/bin/sh\necho old > ran.txt\n");
    running.terminate();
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

// The program outlives the script's wait: the new program is kept and the next start is told.
TEST(PlatformPieces, ShellScriptKeepsTheNewProgramWhenItCannotReplaceTheOldOne) {
    QTemporaryDir folder;
    const QString oldExe = folder.filePath(u"dozevevaza"_s);
    const QString newExe = folder.filePath(u"Temp/dozevevaza"_s);
    ASSERT_TRUE(writeFileBytes(oldExe, "#!/bin/sh\necho old > ran.txt\n", true));
    ASSERT_TRUE(writeFileBytes(newExe, "#!/bin/sh\necho new > ran.txt\n", true));
    QProcess running; // the program that does not end
    running.start(u"/bin/sleep"_s, {u"30"_s});
    ASSERT_TRUE(running.waitForStarted());
    const QString script = replaceScriptPath(oldExe);
    ASSERT_TRUE(writeFileBytes(
        script, replaceShellScriptText(oldExe, newExe, running.processId(), 2).toUtf8()));
    QProcess sh;
    sh.start(u"/bin/sh"_s, {script});
    ASSERT_TRUE(sh.waitForFinished(10000));
    running.kill();
    running.waitForFinished(5000);

    EXPECT_EQ(readFileBytes(oldExe), "#!/bin/sh\necho old > ran.txt\n");
    EXPECT_EQ(readFileBytes(newExe), "#!/bin/sh\necho new > ran.txt\n");
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_EQ(readFileBytes(replaceFailureMarkerPath(oldExe)).trimmed(), newExe.toUtf8());
    const QString notice = takeUnappliedUpdateNotice(oldExe);
    EXPECT_TRUE(notice.startsWith(u"上次升级没有完成"_s)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(newExe));
    EXPECT_TRUE(takeUnappliedUpdateNotice(oldExe).isEmpty()); // said once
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

// Narrowed to a folder, only the copy that runs from it is found and ended.
TEST(PlatformPieces, ProcessesAreEndedOnlyFromTheGivenFolder) {
    QTemporaryDir inside;
    QTemporaryDir outside;
    QList<std::shared_ptr<QProcess>> probes;
    for (const QTemporaryDir* dir : {&inside, &outside}) {
        ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, dir->filePath(u"dvz-folder-probe"_s)));
        auto process = std::make_shared<QProcess>();
        process->start(dir->filePath(u"dvz-folder-probe"_s), {u"30"_s});
        ASSERT_TRUE(process->waitForStarted());
        probes << process;
    }
    EXPECT_TRUE(isTaskRunning(u"dvz-folder-probe"_s, inside.path()));
    EXPECT_FALSE(isTaskRunning(u"dvz-folder-probe"_s, inside.filePath(u"nowhere"_s)));
    killTask(u"dvz-folder-probe"_s, inside.path());
    EXPECT_TRUE(probes[0]->waitForFinished(5000));
    EXPECT_EQ(probes[1]->state(), QProcess::Running);
    EXPECT_TRUE(isTaskRunning(u"dvz-folder-probe"_s, outside.path()));
    probes[1]->kill();
    probes[1]->waitForFinished(5000);
}
