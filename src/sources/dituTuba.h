#pragma once

#include <QString>

class MainCore;
struct Job;

// Mapbar driver: loads the site's search page with the job in its address, then on every tick
// hands over the result list that is showing and clicks on to the next page. The scripts use
// the site's own `$`.
class TOBJTuba {
public:
    explicit TOBJTuba(MainCore& core) : m_core(core) {}

    // One tick of the run timer.
    void processDitu();

    // The job's search page: city and search words (district and keyword run together) go
    // into the address as they are.
    static QString searchAddress(const QString& siteBase, const Job& job);
    static QString harvestScript();
    static QString nextPageScript();

private:
    MainCore& m_core;
};
