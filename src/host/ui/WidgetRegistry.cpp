#include "host/ui/WidgetRegistry.h"

#include <memory>
#include <unordered_map>

namespace gm {

WidgetRegistry& WidgetRegistry::of(const Host& host) {
    // Hosts empty their lists when they go (every object's disable hook runs), so an entry left
    // behind by a destroyed host is empty when a new host at the same address finds it.
    static std::unordered_map<const Host*, std::unique_ptr<WidgetRegistry>> registries;
    auto& entry = registries[&host];
    if (!entry) entry = std::make_unique<WidgetRegistry>();
    return *entry;
}

}  // namespace gm
