#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The district search behind the Amap JavaScript API:
//   /v3/config/district?keywords=<city>&subdistrict=<0..3>
// The city, its districts (subdistrict >= 1) and their business areas (subdistrict >= 2);
// a centre is "lng,lat" and may hold "NaN". A leaf has an empty "districts" list.
class AmapDistrictSearch {
public:
    static SimReply answer(const ServiceRequest& request);
};
