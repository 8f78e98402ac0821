#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class MapClusterWorker;
class MapPointLoader;

// The object the map page reaches through the web channel (as "records"): it answers a view
// with what it needs to draw (clusters and single points) and a click on a point with the
// record's texts, which the page shows as text.
class MapRecordBridge : public QObject {
    Q_OBJECT
public:
    MapRecordBridge(MapPointLoader& points, QObject* parent);

    // Title, mobile, phone, address and position; an empty object for a record that is gone.
    Q_INVOKABLE QJsonObject record(double id);
    // Asks for the clusters and points of the view at the zoom, as the loader last told the
    // points. They are computed on a thread of their own and come with clustersAnswered, unless
    // the page asked again before they were ready.
    Q_INVOKABLE void askClusters(double request, double south, double west, double north,
                                 double east, int zoom);

signals:
    // The answer to the page's request: latitude, longitude, count and record id (0 for a
    // cluster), repeated.
    void clustersAnswered(double request, const QJsonArray& numbers);

private:
    MapPointLoader& m_points;
    MapClusterWorker* m_worker;
};
