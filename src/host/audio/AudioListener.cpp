/*
 * Keeps a list of the enabled listeners, appended to on enable and erased from on disable, so when
 * the newest goes, active() falls back to the one enabled before it.
 */
#include "host/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace gm {

GM_REGISTER(AudioListener, "AudioListener", Component) {}

namespace {
std::vector<AudioListener*>& enabledListeners() {  // in the order they were enabled
    static std::vector<AudioListener*> list;
    return list;
}
}  // namespace

AudioListener* AudioListener::active() {
    return enabledListeners().empty() ? nullptr : enabledListeners().back();
}

void AudioListener::onEnable() {
    enabledListeners().push_back(this);
}

void AudioListener::onDisable() {
    std::erase(enabledListeners(), this);
}

}  // namespace gm
