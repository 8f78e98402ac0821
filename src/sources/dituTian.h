#pragma once

#include <QString>

class MainCore;

// Tianditu POI query driver: one page of 300 points per tick, fetched and handed over inside the
// tick; a job ends when the record count stops changing.
class TOBJTian {
public:
    explicit TOBJTian(MainCore& core) : m_core(core) {}

    void processDitu();
    // Fetches one page and hands its points to record intake; always returns an empty text.
    QString bd_processData(const QString& purl);
    bool MyDetectDead(int dcLimit);

    // The request address of one page of the current job.
    static QString buildRequestUrl(const QString& baseUrl, const QString& city,
                                   const QString& district, const QString& keyword, int start);
    // Splits a "lonlat" text into x and y; both empty unless exactly two pieces result.
    static void splitLonLat(const QString& lonlat, QString& x, QString& y);

private:
    MainCore& m_core;
};
