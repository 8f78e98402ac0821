#pragma once

#include <QString>

class ServiceHosts;

// The Amap driver's start page: an empty page that only loads the Amap JavaScript API.
QString amapStartPage(const ServiceHosts& hosts);
