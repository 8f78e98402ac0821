#pragma once

#include "common/SearchArea.h"
#include "sources/AreaSplitRule.h"

#include <QList>
#include <QPointF>

// Where an area that has to be split is cut. The first page of such an area brought places of
// it (their positions: x longitude, y latitude), a sample of where its places lie, since a
// service ranks them by relevance and not by place. The area is cut at the sample's quantiles,
// each cut halving the pieces still to make and along the side where the sample spreads most,
// so the pieces hold about the same number of places and empty land goes with its neighbours
// instead of costing requests of its own. As many pieces are made as the area's count needs at
// `Limits::pieceTarget` places each, but no more than the sample can place (a few of its points
// per piece). The pieces tile the area exactly: no gaps, no overlaps but shared edges, every cut
// on the 1e-6 degree grid the requests write. No cut leaves a side shorter than the smallest
// area's, so a place that stays crowded after the cuts is paged to the cap there. Without a
// sample (or a target) the area is cut into its four quarters at the midpoints.
class AreaCutter {
public:
    explicit AreaCutter(const AreaSplitRule::Limits& limits) : m_limits(limits) {}

    QList<SearchArea> pieces(const SearchArea& area, qint64 count,
                             const QList<QPointF>& sample) const;

private:
    void cut(const SearchArea& area, QList<QPointF> sample, int pieces,
             QList<SearchArea>& out) const;

    AreaSplitRule::Limits m_limits;
};
