#include "support/MapSim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

#include <csignal>
#include <fcntl.h>

namespace {

// Alive and not a zombie waiting for its parent.
bool processAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.size() > end + 2 && text.at(end + 2) != 'Z';
}

} // namespace

// A test that aborts never runs MapSim's destructor; the simulator must still end, or it keeps
// ctest's output pipe open and ctest waits for its time-out.
TEST(SimulatorLifetime, EndsWhenTheTestProcessAborts) {
    // Forked, not re-run: the child must see the folder this test made.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("mapsim.pid"));
    EXPECT_DEATH(
        {
            // The simulator must not inherit the death test's pipe: without the fix it would
            // hold it open and this test would hang instead of failing.
            for (int fd = 3; fd < 1024; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            MapSim sim;
            QFile file(pidFile);
            if (file.open(QIODevice::WriteOnly))
                file.write(sim.isRunning() ? QByteArray::number(sim.processId())
                                           : sim.errorString().toUtf8());
            file.close();
            std::abort();
        },
        "");
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the simulator did not start";
    const QByteArray written = file.readAll();
    const qint64 pid = written.toLongLong();
    ASSERT_GT(pid, 0) << written.toStdString();
    const QDeadlineTimer deadline(10000);
    while (processAlive(pid) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(processAlive(pid)) << "mapsim " << pid << " outlived the aborted test";
    if (processAlive(pid))
        ::kill(pid_t(pid), SIGKILL);
}
