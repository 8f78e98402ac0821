/*
 * Serves the Sogou home page in two forms from one template, by swapping a placeholder for a
 * script tag. It also answers the page's search from the catalog, ten rows a page. The returned
 * JSON carries the city the map should show next.
 */
#include "SogouSearch.h"

#include "PageList.h"
#include "PoiCatalog.h"
#include "SimAssets.h"

#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10;

SimReply pageWithLibrary(const QByteArray& libraryTag) {
    QByteArray html = SimAssets::page(u"sogou_home.html"_s);
    html.replace("<!--script-library-->", libraryTag);
    return SimReply::html(html);
}

} // namespace

SimReply SogouSearch::page(const ServiceRequest&) {
    return pageWithLibrary(R"(<script src="/sogou/js/jquery.js"></script>)");
}

SimReply SogouSearch::plainPage(const ServiceRequest&) {
    return pageWithLibrary(
        "<script>window.$ = function (id) { return document.getElementById(id); };</script>");
}

SimReply SogouSearch::search(const ServiceRequest& request) {
    const PoiCatalog& catalog = PoiCatalog::instance();
    QString city = request.param(u"city"_s);
    const QString trimmed = request.param(u"words"_s).trimmed();
    QList<const Poi*> points;
    // With city 广州市 and words "广州市 天河区 餐饮", the leading city is dropped, the keyword is 餐饮 and the
    // district is 天河区. Several middle words are joined without blanks. Words that are exactly a
    // city only switch the city and find no points. An unknown city gives an empty page but is
    // still echoed back.
    if (catalog.cities().city(trimmed)) {
        city = trimmed;
    } else if (catalog.cities().city(city)) {
        QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
        if (words.size() > 1 && words.first() == city)
            words.removeFirst();
        if (!words.isEmpty()) {
            const QString keyword = words.takeLast();
            points = catalog.find(city, words.join(QString()), keyword);
        }
    }
    // A page below 1, or one that is not a number, becomes page 1.
    const int pageIndex = std::max(1, request.intParam(u"page"_s, 1));
    QJsonObject body = pageListJson(points, pageIndex, kRows);
    body.insert(u"city"_s, city);
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
