/*
 * Reads a whole file and reports the version kept in its fixed version block as four dotted
 * numbers. The block is found by searching the raw bytes for its signature, not by walking the
 * executable's resource tables. A file that cannot be opened, has no signature, or is too short to
 * hold the whole block gives the zero version.
 */
#include "common/FileVersion.h"

#include <QFile>
#include <QtEndian>

namespace {
// VS_FIXEDFILEINFO: signature, struct version, then the file version as two 32-bit halves.
constexpr char kSignature[] = "\xBD\x04\xEF\xFE";
constexpr qsizetype kFixedInfoSize = 52;
} // namespace

QString fileVersionText(const QString& path) {
    const QString none = QStringLiteral("0.0.0.0");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return none;
    const QByteArray data = file.readAll();
    const qsizetype at = data.indexOf(QByteArray::fromRawData(kSignature, 4));
    // The whole fixed block must lie inside the data, so the reads at offsets 8 and 12 below stay
    // in bounds; a signature found in the last few bytes counts as no version.
    if (at < 0 || data.size() - at < kFixedInfoSize)
        return none;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData() + at);
    const quint32 high = qFromLittleEndian<quint32>(bytes + 8);
    const quint32 low = qFromLittleEndian<quint32>(bytes + 12);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(high >> 16)
        .arg(high & 0xFFFF)
        .arg(low >> 16)
        .arg(low & 0xFFFF);
}
