#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The Mapbar search page at /search/ (routed by its hash address #c=..&k=..&pn=..&rn=..),
// and the list the page fetches for one result page:
//   /search/api?c=<city>&k=[<district>]<keyword>&pn=<page from 1>&rn=<rows>
class MapbarSearch {
public:
    static SimReply page(const ServiceRequest& request);
    static SimReply list(const ServiceRequest& request);
};
