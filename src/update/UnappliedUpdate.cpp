/*
 * Turns the replacement script's failure marker, which holds the staged program's path, into a
 * notice, and deletes the marker after reading it.
 */
#include "update/UnappliedUpdate.h"

#include "common/ReplaceScript.h"

#include <QFile>

QString takeUnappliedUpdateNotice(const QString& ownExecutable) {
    QFile marker(replaceFailureMarkerPath(ownExecutable));
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    const QString staged = QString::fromUtf8(marker.readAll()).trimmed();
    marker.close();
    marker.remove();
    return QStringLiteral("上次升级没有完成：新版本的程序没能替换正在使用的程序，仍保存在 %1。"
                          "请重新升级。")
        .arg(staged);
}
