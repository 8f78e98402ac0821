#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

// The job a slot works on: a city, an optional district and a trade keyword.
struct Job {
    QString city;
    QString district;
    QString keyword;

    void clear() { city.clear(), district.clear(), keyword.clear(); }
    bool isEmpty() const { return city.isEmpty() && district.isEmpty(); }
};

// Run-wide state shared by run control, the drivers, the page bridge and record intake.
// Everything here is touched on the main thread only, except the members marked atomic or
// guarded, which fetch workers and the browser's network thread use too.
struct RunState {
    // Source number: 1 Amap, 2 360, 3 Baidu, 4 Sogou, 5 Tencent, 6 Mapbar, 7 Tianditu.
    int sourceNumber = 3;
    QString sourceLabel;

    // Primary job slot.
    int step = -2;
    Job job;
    int stepDeadDetect = 0;
    int stepWaitCount = 0;
    QString lastRowTitle;
    QString lastCheckedRowTitle;
    QString lastCountText;
    int lastWatchStep = 0;

    // Secondary job slot (360 and Sogou only).
    int step9 = -2;
    Job job9;
    int stepDeadDetect_ = 0;
    int stepWaitCount9 = 0;
    QString lastRowTitle9;
    QString lastCheckedRowTitle9;

    // Parsed input of the run.
    QStringList cityList;
    QStringList keywordList;
    QStringList excludeTitleWords;
    QStringList excludeAddressWords;

    // Driver-specific items.
    qint64 amapReloadTick = 0;
    int gaodePage = 0;
    QStringList searchAreas;
    int tianPageIndex = 0;
    std::atomic<int> qqTotal{0};
    int emptyListCount = 0;
    int sogouRetry = 0;
    int sogouRetry9 = 0;
    QStringList listIds;

    // Baidu request capture, filled on the browser's network thread.
    QMutex capturedUrlMutex;
    QStringList capturedUrlList;

    // Resets what a run start resets; the other items keep their values between runs.
    void resetForNewRun() {
        excludeTitleWords.clear();
        excludeAddressWords.clear();
        searchAreas.clear();
        job.district.clear();
        job9.clear();
        stepDeadDetect = stepWaitCount = stepDeadDetect_ = stepWaitCount9 = 0;
        gaodePage = tianPageIndex = 0;
        qqTotal = 0;
        emptyListCount = 0;
        lastRowTitle9.clear();
        lastCheckedRowTitle9.clear();
    }
};
