/*
 * Maps each FaultMode to a lower-case name and back, through one shared table of seven entries.
 */
#include "FaultMode.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const std::array<std::pair<FaultMode, QString>, 7>& names() {
    static const std::array<std::pair<FaultMode, QString>, 7> table{{
        {FaultMode::None, u"none"_s},
        {FaultMode::Slow, u"slow"_s},
        {FaultMode::Http500, u"http500"_s},
        {FaultMode::BrokenJson, u"brokenjson"_s},
        {FaultMode::Drop, u"drop"_s},
        {FaultMode::InvalidKey, u"invalidkey"_s},
        {FaultMode::Endless, u"endless"_s},
    }};
    return table;
}

} // namespace

// The match is exact and case-sensitive, so "Slow" gives nullopt.
std::optional<FaultMode> parseFaultMode(const QString& name) {
    for (const auto& [mode, text] : names()) {
        if (text == name)
            return mode;
    }
    return std::nullopt;
}

QString faultModeName(FaultMode mode) {
    for (const auto& [m, text] : names()) {
        if (m == mode)
            return text;
    }
    // Reached only for a value missing from the table.
    return QString();
}
