#pragma once

#include "common/ServiceHosts.h"
#include "shell/MainFormState.h"
#include "sources/RunState.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class AppSettings;
class BrowserSlot;
class DBconn;
class DriverContract;
class RecordArchive;
class RecordIntake;
class RecordTable;
class RunControl;
class SourceDrivers;

// GUI-free core of the main window: the run state, the control states the logic reads, the
// collected records, the queue database and the run timer, plus the operations the window's
// handlers, the drivers and the page bridge call. The window and the command-line tool are
// both thin front ends over one instance.
class MainCore : public QObject {
    Q_OBJECT
public:
    struct Paths {
        QString workingFolder; // must hold dwz.db; "app", "libs" and "cache" live below it
        QString databaseFile;  // dwz.db beside the executable
        QString dataFolder;    // per-user folder holding cityarea.txt
    };

    MainCore(const Paths& paths, AppSettings& settings, QObject* parent = nullptr);
    ~MainCore() override;

    RunState& run() { return m_run; }
    MainFormState& form() { return m_form; }
    AppSettings& settings() { return m_settings; }
    DBconn& db() { return *m_db; }
    RecordTable& records() { return *m_records; }
    RecordArchive& archive() { return *m_archive; }
    RecordIntake& intake() { return *m_intake; }
    DriverContract& contract() { return *m_contract; }
    RunControl& control() { return *m_control; }
    SourceDrivers& drivers() { return *m_drivers; }
    QTimer& timer1() { return m_timer1; }

    const Paths& paths() const { return m_paths; }
    QString cityAreaFile() const;
    // Folder of the injected script library ("libs" below the working folder).
    QString scriptFolder() const;

    const ServiceHosts& hosts() const { return m_hosts; }
    void setHosts(const ServiceHosts& hosts) { m_hosts = hosts; }

    // The two hidden browser windows; null until they exist (the CLI may run without them).
    BrowserSlot* primaryBrowser() const { return m_primary; }
    BrowserSlot* secondaryBrowser() const { return m_secondary; }
    void setBrowsers(BrowserSlot* primary, BrowserSlot* secondary);

    // Tests shorten the timer pace by this factor; the program always runs at 1.
    void setTimerScale(double scale) { m_timerScale = scale; }
    int scaledInterval(int ms) const;

    // Main-window services other parts call.
    void showMLMessage(const QString& msg);
    void log(const QString& text);
    void setLogSink(std::function<void(const QString&)> sink) { m_logSink = std::move(sink); }

signals:
    // A user message to show modally (caption "提示"); the CLI prints it.
    void messageRequested(const QString& msg);

private:
    Paths m_paths;
    AppSettings& m_settings;
    ServiceHosts m_hosts;
    RunState m_run;
    MainFormState m_form;
    QTimer m_timer1;
    double m_timerScale = 1.0;
    BrowserSlot* m_primary = nullptr;
    BrowserSlot* m_secondary = nullptr;
    std::function<void(const QString&)> m_logSink;
    std::unique_ptr<DBconn> m_db;
    std::unique_ptr<RecordTable> m_records;
    std::unique_ptr<RecordArchive> m_archive;
    std::unique_ptr<RecordIntake> m_intake;
    std::unique_ptr<DriverContract> m_contract;
    std::unique_ptr<SourceDrivers> m_drivers;
    std::unique_ptr<RunControl> m_control;
};
