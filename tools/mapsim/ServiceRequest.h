#pragma once

#include "FaultMode.h"

#include <QMap>
#include <QString>

// A request as the imitated services see it: decoded query parameters, the fault mode in force
// when it arrived, and the simulator's own base address (for links and scripts it serves).
struct ServiceRequest {
    QMap<QString, QString> params;
    FaultMode fault = FaultMode::None;
    QString baseUrl;

    QString param(const QString& name) const { return params.value(name); }
    int intParam(const QString& name, int fallback) const {
        bool ok = false;
        const int value = params.value(name).trimmed().toInt(&ok);
        return ok ? value : fallback;
    }
};
