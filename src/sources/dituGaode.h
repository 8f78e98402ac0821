#pragma once

#include <QString>

class BrowserSlot;
class MainCore;

// Amap driver: collects through the Amap JavaScript API in the local start page of the
// primary window. A city search is paged until the service runs dry; a city with 800 or more
// results is searched again around the centre of each of its business areas instead.
class TOBJGaode {
public:
    explicit TOBJGaode(MainCore& core) : m_core(core) {}

    // One tick of the run timer.
    void ProcessGaoDeDitu();
    // Count-label watchdog: ends a job after 31 ticks without a new record or step change.
    bool detectDead();

    // Reload pace of the start page, in milliseconds of the monotonic clock.
    static constexpr quint32 ReloadIntervalMs = 180000;

    // The area being searched: points must carry this city name; the centre as the API gave it.
    const QString& areaCity() const { return m_areaCity; }
    const QString& areaLng() const { return m_areaLng; }
    const QString& areaLat() const { return m_areaLat; }

private:
    void runTick(BrowserSlot& browser);
    void reloadStartPage(BrowserSlot& browser);
    void takeNextArea();

    MainCore& m_core;
    // Run-wide items of this source that only this driver reads.
    QString m_areaCity;
    QString m_areaLng;
    QString m_areaLat;
    // The reload's pause runs the event loop, in which the timer may tick again.
    bool m_inTick = false;
};
