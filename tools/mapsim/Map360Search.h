#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The 360 map's old-style search page at /old and the list the page fetches for one result
// page of its search words ("<city> <district> <keyword> "):
//   /old/api?words=<words>&page=<page from 1>
class Map360Search {
public:
    static SimReply page(const ServiceRequest& request);
    static SimReply list(const ServiceRequest& request);
};
