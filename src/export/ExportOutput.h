#pragma once

#include <QByteArray>
#include <QIODevice>

// Writes all bytes to the device or throws ExportError: a short write must never pass as success.
void writeExportBytes(QIODevice& out, const QByteArray& bytes);
