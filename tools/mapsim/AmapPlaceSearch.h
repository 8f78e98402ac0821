#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The place search behind the Amap JavaScript API, in the service's web form:
//   /v3/place/text?keywords=K&city=C&offset=<page size>&page=<page index>
//   /v3/place/around?keywords=K&location=<lng>,<lat>&radius=<metres>&offset=..&page=..
//   /v3/place/polygon?keywords=K&polygon=<lng_sw>,<lat_sw>|<lng_ne>,<lat_ne>&offset=..&page=..
// Page size 1-50, page index 1-100. The text search keeps to the city; the search around a
// centre returns points of every city within the radius, nearest first; the rectangle search
// the points of every city inside it, edges included.
class AmapPlaceSearch {
public:
    static SimReply textSearch(const ServiceRequest& request);
    static SimReply aroundSearch(const ServiceRequest& request);
    static SimReply polygonSearch(const ServiceRequest& request);
};
