/*
 * Owns the parts of one collection session, and the parts reach one another through this object's
 * accessors. Members are built in declaration order: the database, record table, archive and
 * intake exist before the contract, drivers and run control, which receive the core. The hosts
 * come from the working folder. Each front end sets the browsers, the log sink and, in tests, a
 * timer scale after construction.
 */
#include "shell/MainCore.h"

#include "settings/AppSettings.h"
#include "shell/RunControl.h"
#include "sources/DriverContract.h"
#include "sources/SourceDrivers.h"
#include "store/DBlite.h"
#include "store/RecordArchive.h"
#include "store/RecordIntake.h"
#include "store/RecordTable.h"

#include <QDir>

#include <cmath>

MainCore::MainCore(const Paths& paths, AppSettings& settings, QObject* parent)
    : QObject(parent), m_paths(paths), m_settings(settings),
      m_hosts(ServiceHosts::forWorkingFolder(paths.workingFolder)),
      m_db(std::make_unique<DBconn>(paths.databaseFile)),
      m_records(std::make_unique<RecordTable>()),
      m_archive(std::make_unique<RecordArchive>(paths.databaseFile)),
      m_intake(std::make_unique<RecordIntake>(*this)),
      m_contract(std::make_unique<DriverContract>(*this)),
      m_drivers(std::make_unique<SourceDrivers>(*this)),
      m_control(std::make_unique<RunControl>(*this)) {}

// Workers of the drivers are stopped and joined before the state they use goes away.
MainCore::~MainCore() {
    // Run control goes before the drivers. The remaining owned members are then destroyed in
    // reverse declaration order.
    m_control.reset();
    m_drivers.reset();
}

QString MainCore::cityAreaFile() const {
    return QDir(m_paths.dataFolder).filePath(QStringLiteral("cityarea.txt"));
}

QString MainCore::scriptFolder() const {
    return QDir(m_paths.workingFolder).filePath(QStringLiteral("libs"));
}

void MainCore::setBrowsers(BrowserSlot* primary, BrowserSlot* secondary) {
    m_primary = primary;
    m_secondary = secondary;
}

int MainCore::scaledInterval(int ms) const {
    // Rounds to the nearest millisecond and keeps at least 1. For example, 1800 at scale 0.01
    // gives 18, and at scale 0 it gives 1.
    return std::max(1, int(std::lround(ms * m_timerScale)));
}

void MainCore::showMLMessage(const QString& msg) { emit messageRequested(msg); }

void MainCore::log(const QString& text) {
    // Without a sink, log text is dropped.
    if (m_logSink)
        m_logSink(text);
}
