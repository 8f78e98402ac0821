#include "support/MapSim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("mapsim.pid"));
    EXPECT_DEATH(
        {
            MapSim sim;
            QFile file(pidFile);
            if (sim.isRunning() && file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(sim.processId()));
            file.close();
            std::abort();
        },
        "");
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the simulator did not start";
    const qint64 pid = file.readAll().toLongLong();
    ASSERT_GT(pid, 0);
    const QDeadlineTimer deadline(10000);
    while (processAlive(pid) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(processAlive(pid)) << "mapsim " << pid << " outlived the aborted test";
}
