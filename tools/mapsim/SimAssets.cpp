#include "SimAssets.h"

#include <QFile>

QByteArray SimAssets::read(const QString& name) {
    QFile file(QStringLiteral(":/mapsim/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
