#pragma once

#include <QString>

class ServiceHosts;

// Pace, start page and district rule of one map source.
struct SourceInfo {
    int number = 0;
    int intervalMs = 1800;
    bool expandsDistricts = false;
    // Start page loaded into the primary window at run start and on every job change.
    enum class StartPage { None, LocalAmapPage, Address } startPage = StartPage::None;
};

SourceInfo sourceInfo(int sourceNumber);
// Address of the start page of sources 2, 3 and 4; empty for the others.
QString startPageAddress(int sourceNumber, const ServiceHosts& hosts);
