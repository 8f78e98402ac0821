#include "cli/CliWorkspace.h"

#include "common/Platform.h"
#include "core/StartupChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

CliWorkspace::CliWorkspace() : m_dir(QDir::tempPath() + u"/dozevevaza-cli-XXXXXX"_s) {
    if (!m_dir.isValid()) {
        m_error = u"无法创建临时文件夹："_s + m_dir.errorString();
        return;
    }
    const CollectorCore::Paths folders = paths();
    StartupChecks::prepareDataFolder(folders.dataFolder);
    StartupChecks::writeDivisionListIfUnusable(folders.dataFolder);
    if (!QFileInfo::exists(QDir(folders.dataFolder).filePath(u"cityarea.txt"_s)))
        m_error = u"无法写入城市列表文件："_s + folders.dataFolder;
    copyScriptLibrary();
}

CollectorCore::Paths CliWorkspace::paths() const {
    CollectorCore::Paths folders;
    folders.workingFolder = m_dir.path();
    folders.databaseFile = m_dir.filePath(u"dwz.db"_s);
    folders.dataFolder = m_dir.filePath(u"data"_s);
    return folders;
}

QString CliWorkspace::cacheFolder() const {
    return m_dir.filePath(u"cache"_s);
}

// The browser-driven sources inject the library shipped beside the program; a missing one only
// matters to them, so it is not an error here.
void CliWorkspace::copyScriptLibrary() {
    const QString shipped = QDir(executableFolder()).filePath(u"libs/jqlite"_s);
    if (!QFileInfo::exists(shipped))
        return;
    QDir(m_dir.path()).mkpath(u"libs"_s);
    QFile::copy(shipped, m_dir.filePath(u"libs/jqlite"_s));
}
