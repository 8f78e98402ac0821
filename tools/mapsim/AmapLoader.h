#pragma once

#include "ServiceRequest.h"
#include "SimReply.h"

// /maps?v=..&key=..: the JavaScript API loader. It defines the AMap objects the program's page
// scripts use and sends their searches, with the page's key, back to this simulator.
class AmapLoader {
public:
    static SimReply answer(const ServiceRequest& request);
};
