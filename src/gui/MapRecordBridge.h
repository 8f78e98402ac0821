#pragma once

#include <QJsonObject>
#include <QObject>

class MapPointFeed;

// The object the map page reaches through the web channel (as "records"): it answers a click on
// a point with the record's texts, which the page shows as text.
class MapRecordBridge : public QObject {
    Q_OBJECT
public:
    MapRecordBridge(MapPointFeed& feed, QObject* parent);

    // Title, mobile, phone and address; an empty object for a record that is gone.
    Q_INVOKABLE QJsonObject record(double id);

private:
    MapPointFeed& m_feed;
};
