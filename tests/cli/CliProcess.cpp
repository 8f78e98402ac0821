/*
 * Starts the built command-line tool as a child process for tests and gathers what it prints. A
 * CliProcess is set up (working folder, environment) before start() and is then watched with
 * waitForErr, waitForEnd or browserHelperCount. finish() waits, kills the tool at the time limit
 * and returns the output as a CliOutcome. m_out and m_err grow with every collectOutput call, so
 * text read while waiting is still part of the final outcome. Helper processes are found by
 * walking /proc, which ties this code to Linux.
 */
#include "cli/CliProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <signal.h>
#include <sys/prctl.h>

// Drops one trailing newline so that "a\nb\n" gives two lines, not a third empty one. Empty output
// gives an empty list rather than one empty line.
QStringList CliOutcome::outLines() const {
    QString text = out;
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

CliProcess::CliProcess(const QString& workingFolder) {
    m_process.setProgram(QStringLiteral(DVZ_BUILD_DIR "/dozevevaza-cli"));
    m_process.setWorkingDirectory(workingFolder);
    // Ends with the test even when the test aborts.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Environment values must be set before start(); changes made afterwards do not reach the
    // running tool.
    setEnvironmentValue(QStringLiteral("DOZEVEVAZA_TEST_PACE"), QString::number(kTestPace));
}

CliProcess::~CliProcess() {
    // Kills a tool still running and waits for it, so it does not outlive the test object.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void CliProcess::start(const QStringList& arguments) {
    m_process.setArguments(arguments);
    m_process.start();
    m_process.waitForStarted(10000);
}

void CliProcess::collectOutput() {
    m_out += QString::fromUtf8(m_process.readAllStandardOutput());
    m_err += QString::fromUtf8(m_process.readAllStandardError());
}

bool CliProcess::waitForErr(const std::function<bool(const QString&)>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Polls in steps of at most 100 ms. The condition is checked before the end of the process, so
    // text printed just before exit still counts.
    while (!deadline.hasExpired()) {
        collectOutput();
        if (condition(m_err))
            return true;
        // Once the tool has ended, no further output can arrive to satisfy the condition.
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(100);
    }
    return false;
}

namespace {

QList<qint64> childrenOf(qint64 pid) {
    QList<qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray text = stat.readAll();
        // Skipping past the last ')' and the blank after it leaves "state ppid ...", so field 1 is
        // the parent's pid.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children << entry.toLongLong();
    }
    return children;
}

} // namespace

bool CliProcess::waitForEnd(int waitMs) {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    return m_process.waitForFinished(waitMs);
}

int CliProcess::browserHelperCount() const {
    if (m_process.state() == QProcess::NotRunning)
        return 0;
    int count = 0;
    // Walks every descendant, breadth first, counting each one whose command line contains
    // QtWebEngineProcess.
    QList<qint64> pending = childrenOf(m_process.processId());
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeFirst();
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("QtWebEngineProcess"))
            ++count;
        pending << childrenOf(pid);
    }
    return count;
}

void CliProcess::interrupt() {
    sendSignal(SIGINT);
}

void CliProcess::sendSignal(int signalNumber) {
    ::kill(pid_t(m_process.processId()), signalNumber);
}

void CliProcess::setEnvironmentValue(const QString& name, const QString& value) {
    QProcessEnvironment environment = m_process.processEnvironment();
    // An empty environment means none has been set yet. Starting from the system environment keeps
    // the test's own variables, which would otherwise all be dropped once one value is inserted.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

CliOutcome CliProcess::finish(int timeoutMs) {
    CliOutcome outcome;
    outcome.finished = m_process.waitForFinished(timeoutMs);
    // On timeout the tool is killed and given up to 10 s to end before the output is read.
    if (!outcome.finished) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Reads whatever output was still buffered when the process ended.
    collectOutput();
    // A crash or a kill reports -1 instead of an exit code.
    outcome.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    outcome.out = m_out;
    outcome.err = m_err;
    return outcome;
}

CliOutcome CliProcess::run(const QString& workingFolder, const QStringList& arguments,
                           int timeoutMs) {
    CliProcess process(workingFolder);
    process.start(arguments);
    return process.finish(timeoutMs);
}
