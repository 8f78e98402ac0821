#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

#include <QByteArray>
#include <QString>

// Pages and scripts compiled into the simulator (mapsim.qrc), so the binary runs from anywhere.
class SimAssets {
public:
    static QByteArray read(const QString& name);
    // A page with the helpers the pages share (data/page_kit.js) written in where the page
    // says <!--page-kit-->: inline, so they cost no request of their own.
    static QByteArray page(const QString& name);
    // The jQuery build that the imitated sites serve as their own script library.
    static SimReply jquery(const ServiceRequest& request);
};
