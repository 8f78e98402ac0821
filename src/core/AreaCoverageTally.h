#pragma once

#include "common/SearchArea.h"

#include <QList>
#include <QString>

// How the area searches of one run went: how many areas were searched, how many of them were
// split into quarters, and how many still held more places than the service gives at the
// smallest size, so the user knows whether a city was collected whole. Main thread.
class AreaCoverageTally {
public:
    void searched() { ++m_searched; }
    void split() { ++m_split; }
    // An area of the smallest size still held more places than the service gives.
    struct CappedArea {
        QString query; // "city district keyword"
        SearchArea area;
        qint64 count = 0; // places the service said it holds
    };
    void reachedCap(const CappedArea& area) { m_capped.append(area); }
    void clear() { *this = AreaCoverageTally(); }

    int searchedCount() const { return m_searched; }
    int splitCount() const { return m_split; }
    int atCapCount() const { return int(m_capped.size()); }
    const QList<CappedArea>& cappedAreas() const { return m_capped; }
    // One line naming a capped area: its query, its rectangle and its count.
    static QString describe(const CappedArea& area);
    // "搜索了 N 个区域，细分 M 个" and, when some reached the cap, "，K 个区域达到上限，可能不完整";
    // empty when the run searched no areas.
    QString summary() const;

private:
    int m_searched = 0;
    int m_split = 0;
    QList<CappedArea> m_capped;
};
