/*
 * Decides which folder the program keeps its files in and whether the package manager owns that
 * folder, and builds the notice shown instead of a self-update in that case.
 */
#include "common/InstalledProgram.h"

#include "common/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace InstalledProgram {

QString programFolder() {
    // An empty variable counts as unset; a relative folder is resolved against the current
    // directory and cleaned of "." and "..".
    const QString named = qEnvironmentVariable(FolderVariable);
    if (!named.isEmpty())
        return QDir::cleanPath(QDir(named).absolutePath());
    return executableFolder();
}

bool isManagedByPackage(const QString& folder) {
    // exists() follows the link: a link whose package was removed marks nothing.
    return !folder.isEmpty() &&
           QFileInfo(QDir(folder).filePath(QString::fromUtf16(MarkerName))).isFile();
}

QString newerVersionNotice(const QString& updateMessage) {
    QString notice = QStringLiteral("服务器有新版软件。");
    // Blanks around the message are dropped, and a blank-only message adds nothing, so the notice
    // is then the fixed sentence followed straight by the refusal.
    if (!updateMessage.trimmed().isEmpty())
        notice += u'\n' + updateMessage.trimmed() + u'\n';
    return notice + QString::fromUtf16(UpdateRefusal);
}

} // namespace InstalledProgram
