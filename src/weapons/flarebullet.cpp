#include "weapons/flarebullet.h"

#include <algorithm>

#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/render/Light.h"

namespace {

const gm::Name kFlareLightoff{"flareLightoff"};

// Full-strength flicker: the light's intensity each frame.
constexpr float kFlickerLow = 0.5f;
constexpr float kFlickerHigh = 1;

}  // namespace

void flarebullet::onStart() {
    startSequence(kFlareLightoff);
    if (!flarelight) flarelight = object().getComponent<gm::Light>();
    if (!flaresound) flaresound = object().getComponent<gm::AudioSource>();
    if (gm::AudioSource* source = flaresound.get(); source && !flareBurningSound.name.empty())
        source->playOneShot(flareBurningSound);
    host().destroy(&object(), std::max(flareTimer, 0.0f) + 1.0);
}

gm::Sequence flarebullet::flareLightoff() {
    burning = true;
    co_await gm::wait(flareTimer);
    burning = false;
}

void flarebullet::onUpdate() {
    gm::Light* light = flarelight.get();
    if (burning) {
        if (light) light->intensity = host().chance().range(kFlickerLow, kFlickerHigh);
        return;
    }
    // Each frame moves a share of what is left towards nothing. On a long frame (a stall, a slow
    // machine) that share would pass 1 and push light and sound below zero: it stops at all of it.
    const float share = std::clamp(static_cast<float>(host().clock().deltaTime()) * smooth, 0.0f, 1.0f);
    const auto fade = [share](float& v) { v -= v * share; };
    if (light) {
        fade(light->intensity);
        fade(light->range);
    }
    if (gm::AudioSource* source = flaresound.get()) fade(source->volume);
}

GM_REGISTER(flarebullet, "flarebullet", gm::Component) {
    t.field<&flarebullet::flarelight>("flarelight");
    t.field<&flarebullet::flaresound>("flaresound");
    t.field<&flarebullet::burning>("burning");
    t.field<&flarebullet::smooth>("smooth");
    t.field<&flarebullet::flareTimer>("flareTimer");
    t.field<&flarebullet::flareBurningSound>("flareBurningSound");
    t.method<&flarebullet::flareLightoff>("flareLightoff");
}
