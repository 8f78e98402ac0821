#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Files the update tests build: archives, version resources, manifests and plain files.

// Writes a zip archive with the given member names and contents (names taken as they are, so
// hostile names can be written too). True when it was written.
bool writeZipArchive(const QString& path, const QList<QPair<QString, QByteArray>>& members);

// Bytes that carry a version resource's fixed information for major.minor.release.build.
QByteArray versionResourceBytes(quint16 major, quint16 minor, quint16 release, quint16 build);

// A manifest with the given version, update message and further XML inside the root element.
QByteArray versionManifest(const char* version, const QString& message, const QString& inner = {});

// The file's bytes, or empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
// Writes the file (creating its folder); executable adds the owner's execute right.
bool writeFileBytes(const QString& path, const QByteArray& content, bool executable = false);
