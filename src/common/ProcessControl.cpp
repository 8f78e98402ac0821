/*
 * Finds and ends processes by reading the Linux /proc tree. matchingProcesses walks every numeric
 * /proc entry except the caller's own, can keep only executables below a canonical folder, and
 * compares the names each process is known by. isTaskRunning reports whether anything matched, and
 * killTask ends the matches. stillRunning reads a process's state from its stat file, so an ended
 * process not yet reaped counts as gone.
 */
#include "common/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>

#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The names a process is known by: its executable path (when readable), the command's first
// word, and the kernel's short name.
QStringList processNames(const QString& procDir) {
    QStringList names;
    // The exe link is unreadable for other users' processes, so such a process is matched only by
    // its command and its short name.
    const QString exe = QFile::symLinkTarget(procDir + u"/exe");
    if (!exe.isEmpty())
        names << exe << QFileInfo(exe).fileName();
    QFile cmdline(procDir + u"/cmdline");
    if (cmdline.open(QIODevice::ReadOnly)) {
        // cmdline separates arguments with NUL bytes; the first piece is the command as it was
        // given, which may be a bare name or a path.
        const QByteArray first = cmdline.readAll().split('\0').value(0);
        if (!first.isEmpty())
            names << QString::fromLocal8Bit(first)
                  << QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(procDir + u"/comm");
    if (comm.open(QIODevice::ReadOnly))
        names << QString::fromLocal8Bit(comm.readAll().trimmed());
    return names;
}

// True when the process's executable lies in folder (a canonical path) or below it.
bool executableInside(const QString& procDir, const QString& folder) {
    const QString exe = QFileInfo(QFile::symLinkTarget(procDir + u"/exe")).canonicalFilePath();
    // The appended slash keeps a sibling such as /opt/app2 from matching the folder /opt/app.
    return !exe.isEmpty() && exe.startsWith(folder + u'/');
}

QList<pid_t> matchingProcesses(const QString& exeName, const QString& insideFolder) {
    QList<pid_t> found;
    if (exeName.isEmpty())
        return found;
    QString folder;
    if (!insideFolder.isEmpty()) {
        // Canonicalising resolves links, so the folder compares with the canonical executable
        // paths.
        folder = QFileInfo(insideFolder).canonicalFilePath();
        if (folder.isEmpty())
            return found; // no such folder: nothing runs from it
    }
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        // Non-numeric entries such as /proc/self are not processes; the caller itself is skipped.
        if (!numeric || pid == self)
            continue;
        const QString procDir = QStringLiteral("/proc/") + entry;
        // The folder test runs first, so names are read only for processes inside the folder.
        if (!folder.isEmpty() && !executableInside(procDir, folder))
            continue;
        const QStringList names = processNames(procDir);
        for (const QString& name : names) {
            if (name.compare(exeName, Qt::CaseInsensitive) == 0) {
                found << pid;
                break;
            }
        }
    }
    return found;
}

bool stillRunning(pid_t pid) {
    // A zombie keeps its /proc entry; its state letter tells it has ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The short name in parentheses may itself contain ')', so the last one closes it; the state
    // letter follows after one blank.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

} // namespace

bool isProcessRunning(qint64 pid) {
    return pid > 0 && stillRunning(pid_t(pid));
}

bool isTaskRunning(const QString& exeName, const QString& insideFolder) {
    return !matchingProcesses(exeName, insideFolder).isEmpty();
}

void killTask(const QString& exeName, const QString& insideFolder) {
    const QList<pid_t> pids = matchingProcesses(exeName, insideFolder);
    // Every process gets SIGTERM before any waiting starts, so they all shut down in parallel.
    for (const pid_t pid : pids)
        ::kill(pid, SIGTERM);
    using namespace std::chrono;
    // One deadline covers all of them: after two seconds, each process still running is sent
    // SIGKILL without further waiting.
    const auto deadline = steady_clock::now() + 2s;
    for (const pid_t pid : pids) {
        while (stillRunning(pid) && steady_clock::now() < deadline)
            QThread::msleep(20);
        if (stillRunning(pid))
            ::kill(pid, SIGKILL);
    }
}
