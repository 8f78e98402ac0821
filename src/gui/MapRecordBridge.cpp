/*
 * Connects the map page to the records: point details are read straight from the loader, while
 * cluster requests go to a worker owned by this bridge, whose answers are passed on unchanged.
 */
#include "gui/MapRecordBridge.h"

#include "core/MapClusterWorker.h"
#include "core/MapPointLoader.h"
#include "store/DbError.h"

MapRecordBridge::MapRecordBridge(MapPointLoader& points, QObject* parent)
    : QObject(parent), m_points(points), m_worker(new MapClusterWorker(this)) {
    connect(m_worker, &MapClusterWorker::answered, this, &MapRecordBridge::clustersAnswered);
}

QJsonObject MapRecordBridge::record(double id) {
    try {
        // Web-channel numbers arrive as double; the id is converted to qint64.
        return m_points.details(qint64(id));
    } catch (const DbError&) {
        return {}; // the page shows no popup; the database fault shows on the next pass
    }
}

void MapRecordBridge::askClusters(double request, double south, double west, double north,
                                  double east, int zoom) {
    m_worker->ask({request, m_points.state().points, {south, west, north, east}, zoom});
}
