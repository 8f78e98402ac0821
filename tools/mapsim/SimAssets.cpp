#include "SimAssets.h"

#include <QFile>

using namespace Qt::StringLiterals;

QByteArray SimAssets::read(const QString& name) {
    QFile file(QStringLiteral(":/mapsim/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SimReply SimAssets::jquery(const ServiceRequest&) {
    return SimReply::javascript(read(u"jquery.js"_s));
}
