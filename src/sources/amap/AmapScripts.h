#pragma once

#include <QString>

class ServiceHosts;
struct SearchArea;

// The scripts the Amap driver runs in its start page, which has loaded the Amap JavaScript API.
// Texts of the job and of the service go in as escaped string content, numbers as numbers.
namespace AmapScripts {

// Address of an Amap place page without the place id.
QString placePageBase(const ServiceHosts& hosts);

// Points per page of the place searches.
inline constexpr int kPageSize = 50;

// Makes the page take the job with this token as its current one: answers of searches asked
// for an earlier job, and of every area list asked before, are dropped from now on.
QString startJob(int jobToken);

// One page of the keyword search in the city: hands the points over, asks for the area
// search (step 5) when the city has too many results, or ends the job (step 20). A city under
// the area search's threshold ends its job with the page that completes the service's count.
// The answer is dropped unless jobToken is still the page's current job.
QString citySearch(int page, const QString& city, const QString& keyword, const QString& placeBase,
                   int jobToken);

// The business areas of the city, each reported with app.setSearchArea; then step 3. Each
// area list takes a new token, and its answer is only reported while its token is the page's
// latest.
QString areaList(const QString& city);
// One page of the keyword search around an area's centre, keeping the points of areaCity;
// an empty page moves on to the next area (step 3). Dropped unless jobToken is still current.
QString areaSearch(int page, const QString& keyword, const QString& lng, const QString& lat,
                   const QString& areaCity, const QString& placeBase, int jobToken);

// One page of the keyword search within a rectangle: hands the page's points over, unless it is
// the first page of an area to be split (dropFromCount: its count reaches that number; 0 keeps
// every page), then reports the page with app.setAreaPage(token, page, count, points, error).
// Dropped unless jobToken is still the page's current job.
QString boundsSearch(int page, const QString& keyword, const SearchArea& area, qint64 dropFromCount,
                     const QString& placeBase, int jobToken);

} // namespace AmapScripts
