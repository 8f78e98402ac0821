#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The POI query of the Tianditu map site in its older answer form:
// postStr={"keyWord":"<city> <district> <keyword>","start":..,"count":..,...}&type=query.
// "count" comes as a string for 北京市 and as a number elsewhere; "pois" is left out when the
// page holds no point.
class TiandituPoiQuery {
public:
    static SimReply answer(const ServiceRequest& request);
};
