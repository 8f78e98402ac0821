#pragma once

#include "sources/AreaSplitRule.h"

#include <QList>
#include <QPointF>
#include <QtGlobal>

#include <optional>

// Where the search of one area job stands, page by page: the drivers that search areas ask one
// page at a time and let AreaSplitRule decide after each. Main thread.
struct AreaSearchState {
    int page = 0;           // the last page asked for, 1 the first
    bool pageAsked = false; // its answer has not come yet
    bool failed = false;    // a page failed: the rest of the area is lost, the failure counted
    AreaSplitRule::Next next = AreaSplitRule::Next::NextPage;
    qint64 count = 0; // the places the area holds, as the service said or as counted so far
    int unanswered = 0; // times in a row the page asked for never answered
    // Where the places of a page that split the area lie (x longitude, y latitude): where
    // AreaCutter cuts it. Empty when the source does not tell.
    QList<QPointF> sample;

    void reset() { *this = AreaSearchState(); }
    // True when the next page is to be asked for.
    bool wantsPage() const { return !failed && next == AreaSplitRule::Next::NextPage; }
    int askNextPage() {
        pageAsked = true;
        return ++page;
    }
    // The page asked for went with its browser page: it is asked again.
    void pageLost() {
        pageAsked = false;
        --page;
    }
    // The page asked for never answered (a page whose map library came late, a busy machine):
    // it is asked again once; false when it failed, the second time in a row.
    bool pageUnanswered() {
        if (++unanswered > 1) {
            pageFailed();
            return false;
        }
        pageLost();
        return true;
    }
    void pageFailed() {
        pageAsked = false;
        failed = true;
    }
    // The page's answer: what the rule makes of it, and the area's count.
    void pageAnswered(const AreaSplitRule& rule, const SearchArea& area, int points,
                      std::optional<qint64> reported) {
        pageAsked = false;
        unanswered = 0;
        next = rule.afterPage(area, page, points, reported);
        count = reported.value_or(qint64(page - 1) * rule.limits().pageSize + points);
    }
};
