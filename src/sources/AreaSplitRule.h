#pragma once

#include "common/SearchArea.h"

#include <QtGlobal>

#include <optional>

// When a search of one area has to give way to searches of its pieces. A service answers a
// query with at most `maxPoints` places however many the area holds; an area whose count reaches
// `splitAt` (below the cap: the services' counts are not exact near it) is cut into pieces
// searched on their own (AreaCutter), down to areas of about `smallestSideMetres`. Below that
// size a piece is usually one street block or one building whose places share a coordinate, so
// cutting it further finds nothing new and only costs requests: it is paged to the cap and
// reported.
class AreaSplitRule {
public:
    struct Limits {
        int pageSize = 20;
        int maxPoints = 200;
        int splitAt = 180;
        double smallestSideMetres = 200;
        // The places an area's pieces are cut for when it is split (AreaCutter); 0: four
        // quarters at the midpoints.
        int pieceTarget = 0;
    };

    // What to do after one page of an area's search.
    enum class Next {
        NextPage,  // ask for the following page
        Done,      // every place of the area is in
        Split,     // too many places: search its pieces instead (this page's are dropped)
        DoneAtCap, // the smallest area still holds more than the service gives: report it
    };

    explicit AreaSplitRule(const Limits& limits) : m_limits(limits) {}

    // After page `page` (1 the first) of `area` brought `pointsOnPage` places; `count` is the
    // number of places the service says the area holds, when it says so. Without a count, pages
    // that come back full up to the cap stand for an area at the cap.
    Next afterPage(const SearchArea& area, int page, int pointsOnPage,
                   std::optional<qint64> count) const;

    // True when the area can still be cut: its longer side is at least twice the smallest
    // area's, so a cut leaves the smallest side on both sides of it.
    bool canSplit(const SearchArea& area) const;

    const Limits& limits() const { return m_limits; }

private:
    Limits m_limits;
};
