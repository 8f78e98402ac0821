/*
 * Computes where manifest entries are installed and staged, and checks that they cannot leave
 * their folders. The checks join the paths to a stand-alone root "/folder", let QDir::cleanPath
 * fold away "." and "..", and test that the result still lies under that root.
 */
#include "update/UpdatePaths.h"

#include <QDir>

namespace {

QString withSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

// The text from the last dot after the last separator, or "" when there is none.
QString extensionOf(const QString& name) {
    // A colon counts as a separator too. For example, "dir.v2/file" has no extension, because its
    // last dot comes before the slash, while "a/b.tar.gz" gives ".gz".
    const qsizetype separator =
        qMax(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')), name.lastIndexOf(u':'));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > separator ? name.mid(dot) : QString();
}

} // namespace

bool staysInsideProgramFolder(const QString& relativePath) {
    const QString folder = QStringLiteral("/folder");
    const QString clean = QDir::cleanPath(folder + u'/' + withSlashes(relativePath));
    // For example, "sub/../../x.exe" cleans to "/x.exe" and fails, while "sub/a.exe" gives
    // "/folder/sub/a.exe" and passes. The folder itself does not count.
    return clean.startsWith(folder + u'/');
}

QString resumeValidatorPath(const QString& stagedFullName) {
    return stagedFullName + QStringLiteral(".validator");
}

bool staysInsideFolders(const QString& installPath, const QString& fileName,
                        const QString& downLoadUrl) {
    const QString folder = QStringLiteral("/folder");
    const auto inside = [&folder](const QString& fullName) {
        const QString clean = QDir::cleanPath(withSlashes(fullName));
        // Unlike the start-up check, the folder itself counts as inside.
        return clean == folder || clean.startsWith(folder + u'/');
    };
    const QString joined = folder + u'/';
    return inside(installedFullName(joined, installPath, fileName)) &&
           inside(stagedFullName(joined, fileName, downLoadUrl));
}

QString installedFullName(const QString& programFolder, const QString& installPath,
                          const QString& fileName) {
    if (installPath.isEmpty() || installPath == u".")
        return programFolder + fileName;
    if (installPath.startsWith(u'.'))
        return programFolder + withSlashes(installPath.mid(1)) + u'/' + fileName;
    return programFolder + withSlashes(installPath) + u'/' + fileName;
}

QString stagedFullName(const QString& tempFolder, const QString& fileName,
                       const QString& downLoadUrl) {
    const QString oldExtension = extensionOf(fileName);
    // The old extension is cut off and replaced by the address's. For example, "app.dat" with
    // ".../app.zip" gives "app.zip", and a name without an extension is kept whole before the new
    // one.
    const QString base = fileName.left(fileName.size() - oldExtension.size());
    return tempFolder + base + extensionOf(downLoadUrl);
}
