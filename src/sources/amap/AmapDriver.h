#pragma once

#include "sources/BrowserScriptedDriver.h"

#include <QString>
#include <QStringList>

// Amap driver: collects through the Amap JavaScript API in the local start page of the
// primary window. A city search is paged until the page that completes the service's count
// (or until the service runs dry); a city with 800 or more results is searched again around
// the centre of each of its business areas instead.
class AmapDriver : public BrowserScriptedDriver {
public:
    // Steps of the Amap page scripts.
    enum Step : int {
        PageLoadedFirst = -1, // -1 .. 1: ready for the next page of the city search
        CitySearch = 1,
        NextArea = 3,       // the area list has arrived, or an area ran dry
        AreaSearch = 4,     // searching around the current area's centre
        AreaListWanted = 5, // too many results in the city: fetch its business areas
        JobDone = 20,
    };

    // Reload pace of the start page, in milliseconds of the monotonic clock.
    static constexpr int ReloadIntervalMs = 180000;
    // Count watchdog: a job ends after this many ticks without a new record or step change.
    static constexpr int DeadLimit = 30;

    using BrowserScriptedDriver::BrowserScriptedDriver;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void resetForRun() override;
    void loadStartPage(BrowserSlot& primary) override;
    void tick() override;
    void beginJob() override;
    // Kept only while the current job has asked for its area list.
    void addSearchArea(const QString& area) override;
    void areaPageAnswered(const AreaPageReport& report) override;
    // Pages of 50, at most 100 pages a query; split a little below that cap.
    static const AreaSplitRule::Limits& areaLimits();

    // Count-label watchdog: true when it has just finished the job.
    bool detectDead();

    int page() const { return m_page; }
    // The page's name of the current job; the page drops answers asked for any other.
    int jobToken() const { return m_jobToken; }
    void setPage(int page) { m_page = page; }
    QStringList& searchAreas() { return m_searchAreas; }
    qint64 reloadTick() const { return m_reloadTick; }
    void setReloadTick(qint64 tick) { m_reloadTick = tick; }
    // The area being searched: points must carry this city name; the centre as the API gave it.
    const QString& areaCity() const { return m_areaCity; }
    const QString& areaLng() const { return m_areaLng; }
    const QString& areaLat() const { return m_areaLat; }

protected:
    bool reloadsPageForJob() const override { return false; }

private:
    void runTick(BrowserSlot& browser);
    void reloadStartPage(BrowserSlot& browser);
    void takeNextArea();
    // A job over a rectangle: one page at a time, as the split rule decides after each.
    void tickAreaJob(BrowserSlot& browser);

    int m_page = 0;
    int m_jobToken = 0;
    qint64 m_reloadTick = 0;
    QStringList m_searchAreas;
    // The job asked the page for its area list; an answer may still come after the job ends.
    bool m_areaListAsked = false;
    QString m_areaCity;
    QString m_areaLng;
    QString m_areaLat;
    // The reload's pause runs the event loop, in which the timer may tick again.
    bool m_inTick = false;
    // The area search of a job with a rectangle.
    AreaSearchState m_area;
};
