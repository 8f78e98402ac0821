/*
 * Decides whether an installed file needs a new download by comparing it with a manifest entry. A
 * given checksum takes precedence, then the version text in version mode, and otherwise the
 * modification time. The MD5 and time helpers give "" when the file cannot be opened or does not
 * exist.
 */
#include "update/FileFreshness.h"

#include "common/FileVersion.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString fileMd5Text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads from the opened device in pieces, so a large file is hashed without being
    // loaded whole.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString fileModifyTimeText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return info.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool sameChecksum(const QString& left, const QString& right) {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

bool isFileOutOfDate(const QString& fullName, const QString& updateMode, const QString& version,
                     const QString& modifyDate, const QString& checkCode) {
    if (!QFileInfo::exists(fullName))
        return true;
    if (!checkCode.isEmpty())
        return !sameChecksum(fileMd5Text(fullName), checkCode);
    if (updateMode == u"版本号")
        return fileVersionText(fullName) != version;
    // A plain text comparison; with the fixed "yyyy-MM-dd HH:mm:ss" layout, an earlier time sorts
    // first. An empty modifyDate never makes an existing file out of date, since no text sorts
    // before "".
    return fileModifyTimeText(fullName) < modifyDate;
}
