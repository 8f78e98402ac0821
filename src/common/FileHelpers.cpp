#include "common/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

// The resources live in the static core library; nothing else references them, so the linker
// would drop them unless they are registered explicitly. Global scope: Q_INIT_RESOURCE declares
// an external function.
static void registerProgramResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(resources); });
}

namespace {

// The entry of folder whose name equals wanted without regard to case, or an empty text.
QString findEntryIgnoringCase(const QString& folder, const QString& wanted) {
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

bool createDirIfMissing(const QString& path) {
    if (QFileInfo(path).isDir())
        return false;
    return QDir().mkdir(path);
}

namespace {

// The resource's path ":/<type>/<name>" as it is spelt, or empty when there is none.
QString resourcePath(const QString& name, const QString& type) {
    registerProgramResources();
    const QString typeFolder = findEntryIgnoringCase(QStringLiteral(":/"), type);
    if (typeFolder.isEmpty())
        return {};
    const QString entry = findEntryIgnoringCase(u":/" + typeFolder, name);
    if (entry.isEmpty())
        return {};
    return u":/" + typeFolder + u'/' + entry;
}

} // namespace

QByteArray resourceBytes(const QString& name, const QString& type) {
    const QString path = resourcePath(name, type);
    QFile resource(path);
    if (path.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

bool saveResourceToFile(const QString& name, const QString& type, const QString& path) {
    const QString source = resourcePath(name, type);
    if (source.isEmpty())
        return false;
    QFile resource(source);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    if (target.write(resource.readAll()) != resource.size())
        return false;
    return target.commit();
}
