#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// What the tool printed and how it ended.
struct CliOutcome {
    bool finished = false; // false: it had to be killed after the time limit
    int exitCode = -1;
    QString out;
    QString err;

    QStringList outLines() const;
};

// Runs build/dozevevaza-cli as a process of its own, from a working folder of the test's
// choosing, so the tool proves it needs nothing from the folder it is started in.
class CliProcess {
public:
    // The pace the tool runs at (a test-only setting of its environment): four times the
    // services' pace leaves the browser pages time to answer before the next tick.
    static constexpr double kTestPace = 0.25;

    explicit CliProcess(const QString& workingFolder);
    ~CliProcess();

    // An environment variable of the tool on top of the test's own environment.
    void setEnvironmentValue(const QString& name, const QString& value);
    void start(const QStringList& arguments);
    // Waits until the stderr text so far satisfies the condition; false at the time limit or
    // when the process ended first.
    bool waitForErr(const std::function<bool(const QString&)>& condition, int timeoutMs);
    // Waits up to waitMs for the tool to end; true once it has.
    bool waitForEnd(int waitMs);
    // Processes started by the tool, and by those, that run the browser's helper program
    // (QtWebEngineProcess) at this moment.
    int browserHelperCount() const;
    // Ctrl-C.
    void interrupt();
    void sendSignal(int signalNumber);
    CliOutcome finish(int timeoutMs);

    static CliOutcome run(const QString& workingFolder, const QStringList& arguments,
                          int timeoutMs = 120000);

private:
    void collectOutput();

    QProcess m_process;
    QString m_out;
    QString m_err;
};
