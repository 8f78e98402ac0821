#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The division list as the program carries it: the compiled-in resource ":/prd/cityarea".
inline QString deliveredCityAreaPath() {
    // The resource lives in the static core library; this call links and registers it.
    Q_INIT_RESOURCE(resources);
    return QStringLiteral(":/prd/cityarea");
}

inline QByteArray deliveredCityAreaBytes() {
    QFile file(deliveredCityAreaPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
