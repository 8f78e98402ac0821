/*
 * Builds, as plain strings, the JavaScript that drives a map page: a city-wide keyword search, a
 * listing of a city's business areas, and a keyword search near a point. The only channel back is
 * the page's app object. setDataRow takes name, phone, address, a place link and longitude and
 * latitude as text, setSearchArea reports one area, and updateStep sends a step code. Arguments
 * are pasted into the script text as they are, city and keyword inside single quotes, coordinates
 * as bare numbers.
 */
#pragma once

#include <QString>

// The three scripts the program's Amap driver injects into its page, as fixtures: they define
// exactly which parts of the JavaScript API the simulator must imitate.
namespace AmapDriverScripts {

// Pages hold 50 points. Rows are sent only when info is "OK", count is above 0 and either count is
// under 800 or page is under 18. Any other OK answer, meaning count of 800 or more with page 18 or
// later, sends step "5"; every other answer sends "20". For example, count 860 on page 17 sends
// rows, and on page 18 sends "5". Each address is adname plus address, with cityname put in front
// when it is not already contained.
inline QString citySearch(int page, const QString& city, const QString& keyword,
                          const QString& placeBase) {
    const QString n = QString::number(page);
    return QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral("var placeSearch = new AMap.PlaceSearch({ ") +
           QStringLiteral("pageSize: 50,pageIndex: ") + n +
           QStringLiteral(",extensions:\"all\",city:'") + city + QStringLiteral("'});") +
           QStringLiteral("placeSearch.search('") + keyword +
           QStringLiteral("', function(status, result) {") +
           QStringLiteral("if(result.info==\"OK\" && result.poiList.count>0&& "
                          "(result.poiList.count<800||") +
           n + QStringLiteral("<18) ){") +
           QStringLiteral("for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") +
           QStringLiteral("var addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi."
                          "cityname)<0){addr=poi.cityname+addr;};") +
           QStringLiteral("app.setDataRow(poi.name, poi.tel, addr,\"") + placeBase +
           QStringLiteral("\"+poi.id ,poi.location.lng+\"\",poi.location.lat+\"\");  ") +
           QStringLiteral("}}") +
           QStringLiteral("else if(result.info==\"OK\" && "
                          "result.poiList.count>=800){app.updateStep(\"5\");}") +
           QStringLiteral("else{app.updateStep(\"20\");}") + QStringLiteral(" });});");
}

// Areas are reported only when the search yields exactly one district that has children. A child
// with its own children gives one call per grandchild: city, child name, grandchild name and
// centre. A child without them gives one call with "NA" in the middle. Coordinates become text
// through +''. updateStep("3") runs once AMap.plugin returns, not from the search callback.
inline QString areaList(const QString& city) {
    return QStringLiteral("AMap.plugin('AMap.DistrictSearch', function (){") +
           QStringLiteral(" var districtSearch = new AMap.DistrictSearch({level: 'biz_area', "
                          "subdistrict: 2});") +
           QStringLiteral(" districtSearch.search('") + city +
           QStringLiteral("', function(status, result) { ") +
           QStringLiteral(" if(result.districtList&&result.districtList.length==1&&result."
                          "districtList[0].districtList){") +
           QStringLiteral("   for(var i=0;i<result.districtList[0].districtList.length;i++){") +
           QStringLiteral("     var area=result.districtList[0].districtList[i];") +
           QStringLiteral("if(area.districtList){") +
           QStringLiteral("  for(var j=0;j<area.districtList.length;j++){") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,area.name,area."
                          "districtList[j].name,area.districtList[j].center.lng+'',area."
                          "districtList[j].center.lat+''); }") +
           QStringLiteral("}else{") +
           QStringLiteral("app.setSearchArea(result.districtList[0].name,\"NA\",area.name,area."
                          "center.lng+'',area.center.lat+'');") +
           QStringLiteral("}") + QStringLiteral(" }") + QStringLiteral(" }") +
           QStringLiteral("})}); app.updateStep(\"3\");");
}

// Searches within 6000 m of the given point and sends a row only for points whose cityname equals
// areaCity exactly. An OK page with points sends no step, while a failed or empty page sends step
// "3". Addresses are built as in citySearch.
inline QString areaSearch(int page, const QString& keyword, const QString& lng, const QString& lat,
                          const QString& areaCity, const QString& placeBase) {
    return QStringLiteral("AMap.service([\"AMap.PlaceSearch\"], function() {") +
           QStringLiteral(" var placeSearch = new AMap.PlaceSearch({ pageSize: 50,pageIndex: ") +
           QString::number(page) + QStringLiteral(",extensions:\"all\"});") +
           QStringLiteral("placeSearch.searchNearBy('") + keyword +
           QStringLiteral("', new AMap.LngLat(") + lng + QStringLiteral(", ") + lat +
           QStringLiteral("), 6000, function(status, result) {") +
           QStringLiteral(" if(result.info==\"OK\" && result.poiList.pois.length>0){") +
           QStringLiteral("for(var i=0; i<result.poiList.pois.length; i++){") +
           QStringLiteral("var poi=result.poiList.pois[i];") +
           QStringLiteral("if((poi.cityname==\"") + areaCity + QStringLiteral("\") ){") +
           QStringLiteral("var addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi."
                          "cityname)<0){addr=poi.cityname+addr;};") +
           QStringLiteral("app.setDataRow(poi.name, poi.tel, addr,\"") + placeBase +
           QStringLiteral("\"+poi.id ,poi.location.lng+\"\",poi.location.lat+\"\");  }") +
           QStringLiteral("}}") + QStringLiteral("else{app.updateStep(\"3\");}") +
           QStringLiteral(" });});");
}

} // namespace AmapDriverScripts
