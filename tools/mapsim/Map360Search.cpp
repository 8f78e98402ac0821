/*
 * Serves the 360 search page and its JSON list. The city table splits the words into search terms,
 * the places are matched within the city, and the results are cut into pages of ten.
 */
#include "Map360Search.h"

#include "PageList.h"
#include "PoiCatalog.h"
#include "SimAssets.h"

#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10;

} // namespace

SimReply Map360Search::page(const ServiceRequest&) {
    return SimReply::html(SimAssets::page(u"map360_search.html"_s));
}

SimReply Map360Search::list(const ServiceRequest& request) {
    const PoiCatalog& catalog = PoiCatalog::instance();
    const SearchTerms terms = catalog.cities().splitSearchWords(request.param(u"words"_s));
    const QList<const Poi*> points = catalog.findInCity(terms);
    // A missing or non-positive page number becomes page 1.
    const int pageIndex = std::max(1, request.intParam(u"page"_s, 1));
    const QJsonObject body = pageListJson(points, pageIndex, kRows);
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
