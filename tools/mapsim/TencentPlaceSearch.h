#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The place search of the Tencent map WebService: keyword within "region(<city><district>,0)",
// paged by page_size (at most 20) and page_index (from 1), at most 200 points per query.
class TencentPlaceSearch {
public:
    static SimReply answer(const ServiceRequest& request);
};
