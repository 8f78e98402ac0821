/*
 * Keeps one row per driver class in a table built once on first lookup, and answers every registry
 * call by a linear search over it. has reports whether a row exists; traits falls back to default
 * traits, and create falls back to null, when none does.
 */
#include "sources/SourceRegistry.h"

#include "sources/amap/AmapDriver.h"
#include "sources/baidu/BaiduDriver.h"
#include "sources/map360/Map360Driver.h"
#include "sources/mapbar/MapbarDriver.h"
#include "sources/sogou/SogouDriver.h"
#include "sources/tencent/TencentDriver.h"
#include "sources/tianditu/TiandituDriver.h"

namespace {

struct RegistryEntry {
    SourceId id;
    const SourceTraits& (*traits)();
    std::unique_ptr<SourceDriver> (*create)(DriverContext&);
};

// The row's id comes from the driver's own traits, so the row and the traits it hands out agree.
// The lambda captures nothing, so it converts to the plain function pointer that create holds.
template <typename Driver> RegistryEntry entry() {
    return {Driver::sourceTraits().id, &Driver::sourceTraits,
            [](DriverContext& context) -> std::unique_ptr<SourceDriver> {
                return std::make_unique<Driver>(context);
            }};
}

const RegistryEntry* find(SourceId id) {
    static const RegistryEntry entries[] = {
        entry<AmapDriver>(),     entry<Map360Driver>(),  entry<BaiduDriver>(),
        entry<SogouDriver>(),    entry<TencentDriver>(), entry<MapbarDriver>(),
        entry<TiandituDriver>(),
    };
    for (const RegistryEntry& e : entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

namespace SourceRegistry {

bool has(SourceId id) {
    return find(id) != nullptr;
}

const SourceTraits& traits(SourceId id) {
    if (const RegistryEntry* e = find(id))
        return e->traits();
    static const SourceTraits defaults;
    return defaults;
}

std::unique_ptr<SourceDriver> create(SourceId id, DriverContext& context) {
    const RegistryEntry* e = find(id);
    return e ? e->create(context) : nullptr;
}

} // namespace SourceRegistry
