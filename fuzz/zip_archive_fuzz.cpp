// An update archive as the update server (or anything in its place) sends it, unpacked the way
// an update run unpacks it into its staging folder.
#include "FuzzInputFile.h"
#include "update/ArchiveExtractor.h"

#include <QDir>
#include <QDirIterator>
#include <QString>

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzInputFile("zip", data, size);
    if (path.isEmpty())
        return 0;
    // The target sits one level down, so that anything written beside it shows.
    const QString base = QStringLiteral("/dev/shm/dvz-zip-fuzz-out-%1").arg(getpid());
    const QString target = base + QStringLiteral("/target");
    QDir(base).removeRecursively();
    QDir().mkpath(target);
    QString error;
    const bool unpacked = extractZipArchive(path, target, &error);
    if (!unpacked && error.isEmpty())
        std::abort(); // a refused archive always says why
    // Nothing lands outside the target folder, whatever the member names.
    const QStringList beside =
        QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside != QStringList{QStringLiteral("target")})
        std::abort();
    QDir(base).removeRecursively();
    return 0;
}
