#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The Sogou map home page, at /sogou/ with the site's own jQuery as `$` and at /sogou-plain/
// with a small selector function as `$` instead (one template), and the search the page sends
// synchronously:
//   /sogou/api?city=<city shown on the map>&words=<search words>&page=<page from 1>
// Words that are exactly a known city switch the map to it; other words search within the city
// shown: last word the keyword, a district before it, a leading word equal to that city ignored.
class SogouSearch {
public:
    static SimReply page(const ServiceRequest& request);
    static SimReply plainPage(const ServiceRequest& request);
    static SimReply search(const ServiceRequest& request);
};
