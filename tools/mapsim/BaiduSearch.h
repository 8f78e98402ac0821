#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// The Baidu map home page at /baidu/ and, on the same path, the JSON search its script sends
// (recognised by the `newmap` parameter): `wd` holds "<city> <district> <keyword>", `pn` the
// page from 0 (qt=s asks for page 0), 10 points a page. A page with points begins with
// {"content":[, a page past the end or a search without points with {"result":. Every
// non-ASCII character is written as a \uXXXX escape, as the real service does.
class BaiduSearch {
public:
    static SimReply answer(const ServiceRequest& request);
};
