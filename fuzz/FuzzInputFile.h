#pragma once

// For parsers that read a file by path: the fuzz input written to a per-process file in memory.
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

// The file's path, or empty when it could not be written.
inline QString writeFuzzInputFile(const char* tag, const uint8_t* data, size_t size) {
    const QString path =
        QStringLiteral("/dev/shm/dvz-%1-fuzz-%2").arg(QString::fromLatin1(tag)).arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return {};
    return path;
}
