/*
 * Builds the JavaScript that the Amap driver runs in its start page, each script one string joined
 * from fixed pieces and the call's values. Answers reach the driver through the page's app object:
 * setDataRow for each point, setSearchArea for each business area, setAreaPage for each rectangle
 * page, and step update calls. Stale answers are filtered in the page: search scripts stamp
 * window.dvzJob before asking and return when the stamp has changed, while area lists use a
 * separate counter that startJob also advances.
 */
#include "sources/amap/AmapScripts.h"

#include "browser/ScriptText.h"
#include "common/SearchArea.h"
#include "net/ServiceHosts.h"
#include "sources/amap/AmapDriver.h"

namespace AmapScripts {

namespace {

// Builds the address from the point's name, district and street, with the city in front when
// it is not already there, and hands the point over.
QString handOverPoint(const QString& placeBase) {
    // An address in which the city name occurs nowhere (lastIndexOf below 0) gets the city put in
    // front, and an empty address skips that check. The place link is placeBase followed by the
    // point id, and appending an empty string turns the coordinates into strings.
    return QStringLiteral("var addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi.cityname)"
                          "<0){addr=poi.cityname+addr;};") +
           QStringLiteral("app.setDataRow(poi.name, poi.tel, addr,\"") +
           jsStringContent(placeBase) +
           QStringLiteral("\"+poi.id ,poi.location.lng+\"\",poi.location.lat+\"\");  ");
}

// Marks the page's current job before the request, and drops the answer when another job has
// become current meanwhile (the answer of an ended job's page may arrive after the next began).
QString markJob(int jobToken) {
    // A page global, so each later markJob overwrites it; that overwrite is what dropUnlessCurrent
    // sees in a callback that arrives late.
    return QStringLiteral("window.dvzJob=") + QString::number(jobToken) + QStringLiteral(";");
}

// Put first in each search callback, so a stale answer returns before any point is handed over or
// any step changes.
QString dropUnlessCurrent(int jobToken) {
    return QStringLiteral("if(window.dvzJob!==") + QString::number(jobToken) +
           QStringLiteral(")return;");
}

} // namespace

QString startJob(int jobToken) {
    // Advancing the area counter makes an area list still pending from the previous job find its
    // captured token outdated, so it reports nothing.
    return markJob(jobToken) + QStringLiteral("window.dvzAreaToken=(window.dvzAreaToken||0)+1;");
}

QString placePageBase(const ServiceHosts& hosts) {
    return hosts.base(QStringLiteral("amap_web")) + QStringLiteral("/place/");
}

QString citySearch(int page, const QString& city, const QString& keyword,
                   const QString& placeBase, int jobToken) {
    // Worked example with a count of 120: pages 1 and 2 hand over their points, and page 3 (150
    // points so far, which is at least 120) hands over the rest and sets step 20. With a count of
    // 900, pages 1 to 17 hand over points without a step change, because page < 18 keeps the first
    // branch, and page 18 sets step 5. A failed search or a count of 0 sets step 20.
    const QString pageText = QString::number(page);
    // The points of this page and of the pages before it: when the service's count is no more,
    // no later page has anything.
    const QString pointsSoFar = QString::number(qint64(page) * kPageSize);
    return markJob(jobToken) + QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral("var placeSearch = new AMap.PlaceSearch({ ") +
           QStringLiteral("pageSize: ") + QString::number(kPageSize) +
           QStringLiteral(",pageIndex: ") + pageText +
           QStringLiteral(",extensions:\"all\",city:'") + jsStringContent(city) +
           QStringLiteral("'});") + QStringLiteral("placeSearch.search('") +
           jsStringContent(keyword) + QStringLiteral("', function(status, result) {") +
           dropUnlessCurrent(jobToken) +
           QStringLiteral("if(result.info==\"OK\" && result.poiList.count>0&& "
                          "(result.poiList.count<800||") +
           pageText + QStringLiteral("<18) ){") +
           QStringLiteral("for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") + handOverPoint(placeBase) +
           QStringLiteral("}") + QStringLiteral("if(result.poiList.count<800&&") + pointsSoFar +
           QStringLiteral(">=result.poiList.count){") + updateStepCall(AmapDriver::JobDone) +
           QStringLiteral("}}") +
           QStringLiteral("else if(result.info==\"OK\" && result.poiList.count>=800){") +
           updateStepCall(AmapDriver::AreaListWanted) + QStringLiteral("}else{") +
           updateStepCall(AmapDriver::JobDone) + QStringLiteral("} });});");
}

// The token is captured in the closure, so only the latest list reports, and none does after
// startJob. Only a result with exactly one top district is walked: a sub-area with its own list
// reports each child under the sub-area's name, and any other reports "NA" there. The step 3 call
// sits outside the plugin and search callbacks, so it runs when the script runs.
QString areaList(const QString& city) {
    // A function of its own keeps this list's token apart from the page's latest one.
    return QStringLiteral("(function(){var token=(window.dvzAreaToken=(window.dvzAreaToken||0)+1);") +
           QStringLiteral("AMap.plugin('AMap.DistrictSearch', function (){") +
           QStringLiteral(" var districtSearch = new AMap.DistrictSearch({level: 'biz_area', "
                          "subdistrict: 2});") +
           QStringLiteral(" districtSearch.search('") + jsStringContent(city) +
           QStringLiteral("', function(status, result) { ") +
           QStringLiteral("if(window.dvzAreaToken!==token)return;") +
           QStringLiteral(" if(result.districtList&&result.districtList.length==1&&"
                          "result.districtList[0].districtList){") +
           QStringLiteral("   for(var i=0;i<result.districtList[0].districtList.length;i++){") +
           QStringLiteral("     var area=result.districtList[0].districtList[i];") +
           QStringLiteral("if(area.districtList){") +
           QStringLiteral("  for(var j=0;j<area.districtList.length;j++){") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,area.name,"
                          "area.districtList[j].name,area.districtList[j].center.lng+'',"
                          "area.districtList[j].center.lat+''); }") +
           QStringLiteral("}else{") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,\"NA\",area.name,"
                          "area.center.lng+'',area.center.lat+'');") +
           QStringLiteral("}") + QStringLiteral(" }") + QStringLiteral(" }") +
           QStringLiteral("})}); ") + updateStepCall(AmapDriver::NextArea) + QStringLiteral("})();");
}

QString areaSearch(int page, const QString& keyword, const QString& lng, const QString& lat,
                   const QString& areaCity, const QString& placeBase, int jobToken) {
    // A page with points hands over only those whose cityname equals areaCity and leaves the step
    // alone, even when none match. Only a failed answer or an empty page sets step 3. The search
    // radius around the centre is 6000.
    return markJob(jobToken) + QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral(" var placeSearch = new AMap.PlaceSearch({ pageSize: ") +
           QString::number(kPageSize) + QStringLiteral(",pageIndex: ") +
           QString::number(page) + QStringLiteral(",extensions:\"all\"});") +
           QStringLiteral("placeSearch.searchNearBy('") + jsStringContent(keyword) +
           QStringLiteral("', new AMap.LngLat(") + jsNumberText(lng) + QStringLiteral(", ") +
           jsNumberText(lat) + QStringLiteral("), 6000, function(status, result) {") +
           dropUnlessCurrent(jobToken) +
           QStringLiteral(" if(result.info==\"OK\" && result.poiList.pois.length>0){") +
           QStringLiteral("for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") +
           QStringLiteral("if((poi.cityname==\"") + jsStringContent(areaCity) +
           QStringLiteral("\") ){") + handOverPoint(placeBase) + QStringLiteral("}") +
           QStringLiteral("}}else{") + updateStepCall(AmapDriver::NextArea) +
           QStringLiteral("} });});");
}

// count ends as the service's count, 0 for no_data, or -1 with an error text. drop holds only when
// dropFromCount is positive and count reaches it: with 4500, a count of 5000 withholds the points
// and 3000 hands them over. setAreaPage runs for every current answer.
QString boundsSearch(int page, const QString& keyword, const SearchArea& area, qint64 dropFromCount,
                     const QString& placeBase, int jobToken) {
    // Fixed notation with six decimals, so corner coordinates never appear in exponent form.
    const auto degrees = [](double value) { return QString::number(value, 'f', 6); };
    const QString pageText = QString::number(page);
    const QString token = QString::number(jobToken);
    return markJob(jobToken) + QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral("var placeSearch = new AMap.PlaceSearch({ pageSize: ") +
           QString::number(kPageSize) + QStringLiteral(",pageIndex: ") + pageText +
           QStringLiteral(",extensions:\"all\"});") +
           QStringLiteral("var bounds = new AMap.Bounds(new AMap.LngLat(") + degrees(area.west) +
           u',' + degrees(area.south) + QStringLiteral("), new AMap.LngLat(") +
           degrees(area.east) + u',' + degrees(area.north) + QStringLiteral("));") +
           QStringLiteral("placeSearch.searchInBounds('") + jsStringContent(keyword) +
           QStringLiteral("', bounds, function(status, result) {") + dropUnlessCurrent(jobToken) +
           QStringLiteral("var count=-1, pois=[], error='';"
                          "if(result&&result.info==\"OK\"&&result.poiList){"
                          "count=result.poiList.count;pois=result.poiList.pois||[];}"
                          "else if(status==\"no_data\"){count=0;}"
                          "else{error=(result&&result.info)?String(result.info):String(status);}") +
           QStringLiteral("var drop=") + QString::number(dropFromCount) +
           QStringLiteral(">0&&count>=") + QString::number(dropFromCount) + QStringLiteral(";") +
           QStringLiteral("if(!drop){for(var i=0; i<pois.length; i++){var poi=pois[i];") +
           handOverPoint(placeBase) + QStringLiteral("}}") + QStringLiteral("app.setAreaPage(") +
           token + u',' + pageText + QStringLiteral(",count,pois.length,error);});});");
}

} // namespace AmapScripts
