#pragma once

#include "support/MapSim.h"

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <string>

// Plain HTTP GETs against a running simulator, the way a client of the real services sends
// them (non-ASCII text and blanks percent-encoded, reserved characters kept).
struct SimAnswer {
    bool answered = false; // false: no HTTP answer at all (dropped, timed out)
    int status = 0;
    QByteArray body;

    QJsonObject json() const;
};

SimAnswer simGet(const MapSim& sim, const std::string& pathAndQuery,
                 std::chrono::seconds readTimeout = std::chrono::seconds(5));

// The Tencent place search URL our driver sends, with the given page.
std::string tencentPath(const std::string& keyword, const std::string& region, int pageIndex,
                        int pageSize = 20, const std::string& key = "ABCDE-FGHIJ-KLMNO");

// The Tianditu POI query URL our driver sends for the search words and start.
std::string tiandituPath(const std::string& keyWord, int start, int count = 300);
