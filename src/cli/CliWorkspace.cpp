#include "cli/CliWorkspace.h"

#include "common/Platform.h"
#include "core/StartupChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

CliWorkspace::CliWorkspace(const QString& folder) {
    if (folder.isEmpty()) {
        m_temporary.emplace(QDir::tempPath() + u"/dozevevaza-cli-XXXXXX"_s);
        if (!m_temporary->isValid()) {
            m_error = u"无法创建临时文件夹："_s + m_temporary->errorString();
            return;
        }
        m_folder = m_temporary->path();
    } else {
        m_folder = folder;
        if (!QDir().mkpath(m_folder)) {
            m_error = u"无法创建工作文件夹："_s + QDir::toNativeSeparators(m_folder);
            return;
        }
        // Two calls writing one dwz.db would take each other's jobs.
        QString lockFailure;
        m_lock = StartupChecks::lockProgramFolder(m_folder, &lockFailure);
        if (!m_lock) {
            m_error = lockFailure.isEmpty()
                          ? u"工作文件夹正被另一个采集使用："_s + QDir::toNativeSeparators(m_folder)
                          : lockFailure;
            return;
        }
    }
    const CollectorCore::Paths folders = paths();
    StartupChecks::prepareDataFolder(folders.dataFolder);
    StartupChecks::writeDivisionListIfUnusable(folders.dataFolder);
    if (!QFileInfo::exists(QDir(folders.dataFolder).filePath(u"cityarea.txt"_s)))
        m_error = u"无法写入城市列表文件："_s + folders.dataFolder;
    copyScriptLibrary();
}

QString CliWorkspace::filePath(const QString& name) const {
    return QDir(m_folder).filePath(name);
}

CollectorCore::Paths CliWorkspace::paths() const {
    CollectorCore::Paths folders;
    folders.workingFolder = m_folder;
    folders.databaseFile = filePath(u"dwz.db"_s);
    folders.dataFolder = filePath(u"data"_s);
    return folders;
}

void CliWorkspace::keep() {
    if (m_temporary)
        m_temporary->setAutoRemove(false);
}

QString CliWorkspace::cacheFolder() const {
    return filePath(u"cache"_s);
}

// The browser-driven sources inject the library shipped beside the program; a missing one only
// matters to them, so it is not an error here.
void CliWorkspace::copyScriptLibrary() {
    const QString shipped = QDir(executableFolder()).filePath(u"libs/jqlite"_s);
    if (!QFileInfo::exists(shipped))
        return;
    QDir(m_folder).mkpath(u"libs"_s);
    const QString copy = filePath(u"libs/jqlite"_s);
    QFile::remove(copy); // a kept workspace gets the library of the program that runs now
    QFile::copy(shipped, copy);
}
