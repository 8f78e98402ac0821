// The updater's manifest UpdateInfo.xml as the update server (or anything in its place) sends
// it, and the version and path decisions taken from its values.
#include "update/UpdateManifest.h"
#include "update/UpdatePaths.h"
#include "update/VersionCompare.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdlib>

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<UpdateManifest> manifest = UpdateManifest::parse(body, &error);
    if (!manifest) {
        if (error.isEmpty())
            std::abort(); // a refused manifest always says why
        return 0;
    }
    // Version order is antisymmetric, and a version equals itself.
    const QString current = QStringLiteral("5.0.0.10");
    if (sign(compareVersions(manifest->appVersion, current)) !=
            -sign(compareVersions(current, manifest->appVersion)) ||
        compareVersions(manifest->appVersion, manifest->appVersion) != 0)
        std::abort();
    const QString program = QStringLiteral("/opt/dvz/");
    const QString temp = QStringLiteral("/opt/dvz/Temp/");
    // What an accepted manifest names stays inside the program and staging folders.
    for (const ManifestFile& file : manifest->files) {
        const QString installed = QDir::cleanPath(
            installedFullName(program, file.installPath, file.fileName).replace(u'\\', u'/'));
        const QString staged = QDir::cleanPath(
            stagedFullName(temp, file.fileName, file.downLoadUrl).replace(u'\\', u'/'));
        if (!QString(installed + u'/').startsWith(program) ||
            !QString(staged + u'/').startsWith(temp))
            std::abort();
    }
    return 0;
}
