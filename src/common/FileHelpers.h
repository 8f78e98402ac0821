#pragma once

#include <QByteArray>
#include <QString>

// Creates one directory level. True only when this call created it: an existing directory and a
// missing parent both give false, and nothing is raised.
bool createDirIfMissing(const QString& path);

// Writes the program's resource ":/<type>/<name>" (both matched without regard to case) to
// path, replacing an existing file. False when the resource is missing or the file cannot be
// written.
bool saveResourceToFile(const QString& name, const QString& type, const QString& path);

// The bytes of the program's resource ":/<type>/<name>" (matched as above); empty when missing.
QByteArray resourceBytes(const QString& name, const QString& type);
