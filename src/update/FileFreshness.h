#pragma once

#include <QString>

// Decisions about an installed file against a manifest entry.

// 32 upper-case hexadecimal digits of the file's MD5, or "" when it cannot be read.
QString fileMd5Text(const QString& path);
// The file's last-write time in local time as "yyyy-MM-dd HH:mm:ss", or "" when it is missing.
QString fileModifyTimeText(const QString& path);
// True when the two checksums name the same digest; hexadecimal digits are case-free.
bool sameChecksum(const QString& left, const QString& right);

// True when the file must be downloaded: it is missing; or checkCode is given and differs from
// its MD5; or, without checkCode, updateMode "版本号" and its version text differs from
// version; or otherwise its modification time sorts before modifyDate.
bool isFileOutOfDate(const QString& fullName, const QString& updateMode, const QString& version,
                     const QString& modifyDate, const QString& checkCode);
