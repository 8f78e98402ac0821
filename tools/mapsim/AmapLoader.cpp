#include "AmapLoader.h"

#include "SimAssets.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SimReply AmapLoader::answer(const ServiceRequest& request) {
    // Both values come from the request: they enter the script only as a JSON literal.
    const QJsonObject config{{u"base"_s, request.baseUrl}, {u"key"_s, request.param(u"key"_s)}};
    QByteArray script = SimAssets::read(u"amap_loader.js"_s);
    script.replace("__MAPSIM_CONFIG__", QJsonDocument(config).toJson(QJsonDocument::Compact));
    return SimReply::javascript(script);
}
