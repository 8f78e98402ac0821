/*
 * Gives each source number from 1 to 7 its fixed tick pace, district expansion and start-page
 * kind. It also gives the start-page address for sources 2 to 4, built from the service hosts.
 */
#include "sources/SourceTable.h"

#include "common/ServiceHosts.h"

SourceInfo sourceInfo(int sourceNumber) {
    using SP = SourceInfo::StartPage;
    switch (sourceNumber) {
    case 1: return {1, 1500, false, SP::LocalAmapPage};
    case 2: return {2, 1800, true, SP::Address};
    case 3: return {3, 1000, true, SP::Address};
    case 4: return {4, 1000, true, SP::Address};
    case 5: return {5, 500, true, SP::None};
    case 6: return {6, 1000, true, SP::None};
    case 7: return {7, 1000, false, SP::None};
    // Any other number gets the struct defaults: number 0, 1800 ms, no district expansion, no
    // start page.
    default: return {};
    }
}

QString startPageAddress(int sourceNumber, const ServiceHosts& hosts) {
    switch (sourceNumber) {
    case 2: return hosts.base(QStringLiteral("map360")) + QStringLiteral("/old");
    case 3: return hosts.base(QStringLiteral("baidu")) + QStringLiteral("/");
    case 4: return hosts.base(QStringLiteral("sogou")) + QStringLiteral("/");
    default: return {};
    }
}
