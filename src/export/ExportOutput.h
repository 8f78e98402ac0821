#pragma once

#include <QByteArray>
#include <QIODevice>

// Why a write or a flush failed, for the user: a failed write is nearly always a full disk; the
// system's own text follows when it has one.
QString writeFailureReason(const QString& systemText);
// Writes all bytes to the device or throws ExportError: a short write must never pass as success.
void writeExportBytes(QIODevice& out, const QByteArray& bytes);
