/*
 * Keeps a list of enabled settings per host, in the order they were enabled, and answers with the
 * front one, or with the class defaults while the list is empty.
 */
#include "host/render/RenderSettings.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(RenderSettings, "RenderSettings", Component) {
    t.field<&RenderSettings::ambientSky>("ambientSky");
    t.field<&RenderSettings::ambientGround>("ambientGround");
    t.field<&RenderSettings::fog>("fog");
    t.field<&RenderSettings::fogColor>("fogColor");
    t.field<&RenderSettings::fogDensity>("fogDensity");
}

namespace {
std::vector<const RenderSettings*>& enabledOf(const Host& host) {
    static std::unordered_map<const Host*, std::vector<const RenderSettings*>> lists;
    return lists[&host];
}
}  // namespace

const RenderSettings& RenderSettings::current(const Host& host) {
    static const RenderSettings defaults;
    const auto& list = enabledOf(host);
    return list.empty() ? defaults : *list.front();
}

void RenderSettings::onEnable() {
    enabledOf(host()).push_back(this);
}
void RenderSettings::onDisable() {
    // Erasing keeps the order of the others, so when the front one goes, the next longest enabled
    // takes over.
    std::erase(enabledOf(host()), this);
}

}  // namespace gm
