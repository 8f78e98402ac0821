#include "cli/CliProcess.h"

#include <QDeadlineTimer>

#include <signal.h>
#include <sys/prctl.h>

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
    setEnvironmentValue(QStringLiteral("DOZEVEVAZA_TEST_PACE"), QString::number(kTestPace));
}

CliProcess::~CliProcess() {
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
    while (!deadline.hasExpired()) {
        collectOutput();
        if (condition(m_err))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(100);
    }
    return false;
}

void CliProcess::interrupt() {
    sendSignal(SIGINT);
}

void CliProcess::sendSignal(int signalNumber) {
    ::kill(pid_t(m_process.processId()), signalNumber);
}

void CliProcess::setEnvironmentValue(const QString& name, const QString& value) {
    QProcessEnvironment environment = m_process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

CliOutcome CliProcess::finish(int timeoutMs) {
    CliOutcome outcome;
    outcome.finished = m_process.waitForFinished(timeoutMs);
    if (!outcome.finished) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    collectOutput();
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
