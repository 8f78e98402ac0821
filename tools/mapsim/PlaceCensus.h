#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The truth behind the services, for benchmarks and end-to-end tests that compare a run's
// export with it: GET /_control/places?city=C&keyword=K[&district=D][&bounds=w,s,e,n] answers
// {"city","keyword","count","places":[{serial, tencentId, amapId, tiandituId, name, tel,
// address, district, lng, lat}]} for every place of the keyword in the city (in its district,
// inside the rectangle when given; edges included), in catalog order. An empty city means
// every city. 400 without a keyword or with malformed bounds.
class PlaceCensus {
public:
    static SimReply answer(const ServiceRequest& request);
};
