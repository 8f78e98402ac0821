#pragma once

#include <QString>

class MainCore;

// What all drivers share: the title watchdog of the primary slot, the count-label watchdog of
// the Amap and Tianditu drivers, job completion and blanking the browser windows.
class DriverContract {
public:
    explicit DriverContract(MainCore& core) : m_core(core) {}

    // Title watchdog of the primary slot; true when it has just finished the job.
    bool commonDetectDead(int dcLimit);
    // Count-label watchdog shared by Amap and Tianditu; true when it has just finished the job.
    // With requireStableStep the count only counts while the step stayed the same (Amap).
    bool countLabelDetectDead(int dcLimit, bool requireStableStep, const QString& deadTrace);
    // Finishes the primary slot's job and installs the next one, or ends the run.
    void commonCompletedQuery();
    void closeBrowserWindow();

    // Splits a queued job text; true only for exactly three parts (empty parts kept).
    static bool splitJobText(const QString& text, QString& city, QString& district,
                             QString& keyword);

private:
    bool restartSourcePage();

    MainCore& m_core;
};
