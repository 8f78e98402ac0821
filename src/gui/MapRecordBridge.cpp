#include "gui/MapRecordBridge.h"

#include "core/MapClusterWorker.h"
#include "core/MapPointFeed.h"
#include "store/DbError.h"

MapRecordBridge::MapRecordBridge(MapPointFeed& feed, QObject* parent)
    : QObject(parent), m_feed(feed), m_worker(new MapClusterWorker(this)) {
    connect(m_worker, &MapClusterWorker::answered, this, &MapRecordBridge::clustersAnswered);
}

QJsonObject MapRecordBridge::record(double id) {
    try {
        return m_feed.details(qint64(id));
    } catch (const DbError&) {
        return {}; // the page shows no popup; the database fault shows on the next pass
    }
}

void MapRecordBridge::askClusters(double request, double south, double west, double north,
                                  double east, int zoom) {
    m_worker->ask({request, m_feed.snapshot(), {south, west, north, east}, zoom});
}
