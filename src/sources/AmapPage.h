#pragma once

#include <QString>

class ServiceHosts;

// The Amap driver's start page: an empty page that only loads the Amap JavaScript API.
QString localAmapPage(const ServiceHosts& hosts);
