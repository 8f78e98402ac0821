#pragma once

#include "sources/SourceId.h"
#include "sources/SourceTraits.h"

#include <memory>

class DriverContext;
class SourceDriver;

// The drivers this build has, one line per source.
namespace SourceRegistry {

bool has(SourceId id);
// The source's traits; a source without a driver gets the defaults.
const SourceTraits& traits(SourceId id);
// A new driver of the source; null when this build has none.
std::unique_ptr<SourceDriver> create(SourceId id, DriverContext& context);

} // namespace SourceRegistry
