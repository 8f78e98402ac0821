#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class MapPointFeed;

// The object the map page reaches through the web channel (as "records"): it answers a view
// with what it needs to draw (clusters and single points) and a click on a point with the
// record's texts, which the page shows as text.
class MapRecordBridge : public QObject {
    Q_OBJECT
public:
    MapRecordBridge(MapPointFeed& feed, QObject* parent);

    // Title, mobile, phone, address and position; an empty object for a record that is gone.
    Q_INVOKABLE QJsonObject record(double id);
    // The clusters and points of the view at the zoom: latitude, longitude, count and record id
    // (0 for a cluster), repeated.
    Q_INVOKABLE QJsonArray clusters(double south, double west, double north, double east, int zoom);

private:
    MapPointFeed& m_feed;
};
