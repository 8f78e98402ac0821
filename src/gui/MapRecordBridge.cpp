#include "gui/MapRecordBridge.h"

#include "core/MapPointFeed.h"
#include "store/DbError.h"

MapRecordBridge::MapRecordBridge(MapPointFeed& feed, QObject* parent)
    : QObject(parent), m_feed(feed) {}

QJsonObject MapRecordBridge::record(double id) {
    try {
        return m_feed.details(qint64(id));
    } catch (const DbError&) {
        return {}; // the page shows no popup; the database fault shows on the next pass
    }
}

QJsonArray MapRecordBridge::clusters(double south, double west, double north, double east,
                                     int zoom) {
    return m_feed.clusters({south, west, north, east}, zoom);
}
