#pragma once

#include <QString>

class ServiceHosts;

// The scripts the Amap driver runs in its start page, which has loaded the Amap JavaScript API.
// Texts of the job and of the service go in as escaped string content, numbers as numbers.
namespace AmapScripts {

// Address of an Amap place page without the place id.
QString placePageBase(const ServiceHosts& hosts);

// One page of the keyword search in the city: hands the points over, asks for the area
// search (step 5) when the city has too many results, or ends the job (step 20).
QString citySearch(int page, const QString& city, const QString& keyword, const QString& placeBase);

// The business areas of the city, each reported with app.setSearchArea; then step 3.
QString areaList(const QString& city);
// Makes the page drop the answer of every area list asked before: each area list takes a new
// token, and its answer is only reported while its token is the page's latest.
QString dropAreaAnswers();

// One page of the keyword search around an area's centre, keeping the points of areaCity;
// an empty page moves on to the next area (step 3).
QString areaSearch(int page, const QString& keyword, const QString& lng, const QString& lat,
                   const QString& areaCity, const QString& placeBase);

} // namespace AmapScripts
