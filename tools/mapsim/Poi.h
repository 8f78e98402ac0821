#pragma once

#include <QJsonValue>
#include <QString>

// How the POI query service writes a point's "lonlat" text. The older service separates the
// numbers by blanks (sometimes two), the newer one by a comma; clients must cope with all.
enum class LonLatStyle { OneBlank, TwoBlanks, Comma };

// One point of interest of the simulated world. Every service formats it its own way.
struct Poi {
    int serial = 0; // unique, stable; the services derive their ids from it
    QString name;
    QString tel; // as the services give it: labels, several numbers, or empty
    QString street;
    QString city;
    QString district;
    QString keyword;
    double lng = 0;
    double lat = 0;
    LonLatStyle lonLatStyle = LonLatStyle::OneBlank;
    // Services that tolerate it put non-object elements (null, a number) into their
    // result array right before this point, so clients prove they skip them.
    bool junkBefore = false;
    // Baidu Mercator x and y (metres x 100) served as they are instead of the ones computed
    // from lng/lat: a pinned pair the clients must convert back exactly, or an empty text.
    QJsonValue baiduX;
    QJsonValue baiduY;

    QString fullAddress() const { return city + district + street; }
};
