#pragma once

#include <QByteArray>
#include <QString>

// Pages and scripts compiled into the simulator (mapsim.qrc), so the binary runs from anywhere.
class SimAssets {
public:
    static QByteArray read(const QString& name);
};
