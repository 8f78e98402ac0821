#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Writes a zip archive with the given member names and contents (names taken as they are, so
// hostile names can be written too). True when it was written.
bool writeZipArchive(const QString& path, const QList<QPair<QString, QByteArray>>& members);

// Bytes that carry a version resource's fixed information for major.minor.release.build.
QByteArray versionResourceBytes(quint16 major, quint16 minor, quint16 release, quint16 build);
