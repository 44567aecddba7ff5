#include "host/render/RenderRegistry.h"

#include <memory>
#include <unordered_map>

namespace gm {

RenderRegistry& RenderRegistry::of(const Host& host) {
    // Hosts empty their lists when they go (every object's disable hook runs), so an entry left
    // behind by a destroyed host is empty when a new host at the same address finds it.
    static std::unordered_map<const Host*, std::unique_ptr<RenderRegistry>> registries;
    auto& entry = registries[&host];
    if (!entry) entry = std::make_unique<RenderRegistry>();
    return *entry;
}

}  // namespace gm
