#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

#include <QByteArray>
#include <QString>

// Pages and scripts compiled into the simulator (mapsim.qrc), so the binary runs from anywhere.
class SimAssets {
public:
    static QByteArray read(const QString& name);
    // The jQuery build that the imitated sites serve as their own script library.
    static SimReply jquery(const ServiceRequest& request);
};
