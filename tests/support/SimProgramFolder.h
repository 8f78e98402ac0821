#pragma once

#include "core/CollectorCore.h"
#include "settings/AppSettings.h"
#include "store/DatabaseTables.h"
#include "support/MapSim.h"
#include "support/RecordingBrowser.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A core in a fresh program folder whose services all point at the simulator, with browser
// windows that record what they are asked.
struct SimProgramFolder {
    explicit SimProgramFolder(const QString& world = QStringLiteral("sample"))
        : sim(QStringLiteral("none"), world) {}

    QTemporaryDir folder;
    MapSim sim;
    AppSettings settings;
    std::unique_ptr<CollectorCore> core;
    RecordingBrowser primary;
    RecordingBrowser secondary;

    bool prepare() {
        if (!sim.writeHostsIni(folder.path()))
            return false;
        const QString db = QDir(folder.path()).filePath(QStringLiteral("dwz.db"));
        DatabaseTables::create(db);
        core = std::make_unique<CollectorCore>(
            CollectorCore::Paths{folder.path(), db, folder.path()}, settings);
        core->setBrowsers(&primary, &secondary);
        return true;
    }
    ~SimProgramFolder() {
        if (core)
            core->setBrowsers(nullptr, nullptr);
    }
};
