#pragma once

#include <QString>

// How the area searches of one run went: how many areas were searched, how many of them were
// split into quarters, and how many still held more places than the service gives at the
// smallest size, so the user knows whether a city was collected whole. Main thread.
class AreaCoverageTally {
public:
    void searched() { ++m_searched; }
    void split() { ++m_split; }
    void reachedCap() { ++m_atCap; }
    void clear() { *this = AreaCoverageTally(); }

    int searchedCount() const { return m_searched; }
    int splitCount() const { return m_split; }
    int atCapCount() const { return m_atCap; }
    // "搜索了 N 个区域，细分 M 个" and, when some reached the cap, "，K 个区域达到上限，可能不完整";
    // empty when the run searched no areas.
    QString summary() const;

private:
    int m_searched = 0;
    int m_split = 0;
    int m_atCap = 0;
};
