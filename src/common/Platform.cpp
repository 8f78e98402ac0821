/*
 * Answers where per-user data and the running executable live, and supplies a monotonic clock.
 */
#include "common/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

QString determineDataFolder() {
    const QString appData = qEnvironmentVariable("APPDATA");
    QString base;
    // APPDATA is used only when it names an existing folder; otherwise the standard per-user data
    // location takes its place.
    if (!appData.isEmpty() && QFileInfo(appData).isDir())
        base = appData;
    else
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // cleanPath drops any trailing separator, so the appended name never follows a doubled slash.
    return QDir::cleanPath(base) + u"/DozeveVaza";
}

qint64 tickCount() {
    using namespace std::chrono;
    // steady_clock never goes backwards when the wall clock is changed, which keeps differences
    // between readings meaningful.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Tools that run without an application object still need the answer (Linux only).
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}
