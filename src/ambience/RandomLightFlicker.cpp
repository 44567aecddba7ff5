/*
 * Runs the lamps as a wanted state and a shown state. The sequences started in onStart decide when
 * things happen and call setLights, which records the wish in lightsOn_. Without calming it also
 * moves level_ there and then; with calming it leaves level_ for onUpdate to walk towards the wish
 * frame by frame. Both routes end in showLevel, which alone writes to the lamps and derives
 * everything from level_ and the strengths recorded at the start.
 */
#include "ambience/RandomLightFlicker.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include "ambience/Comfort.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"

GM_REGISTER(RandomLightFlicker, "RandomLightFlicker", gm::Component) {
    t.field<&RandomLightFlicker::RandomValue>("RandomValue");
    t.field<&RandomLightFlicker::Lighton1>("Lighton1");
    t.field<&RandomLightFlicker::Lighton2>("Lighton2");
    t.field<&RandomLightFlicker::Lighton3>("Lighton3");
    t.field<&RandomLightFlicker::Lightoff1>("Lightoff1");
    t.field<&RandomLightFlicker::Lightoff2>("Lightoff2");
    t.field<&RandomLightFlicker::Lightoff3>("Lightoff3");
    t.field<&RandomLightFlicker::Music>("Music");
    t.field<&RandomLightFlicker::audio>("audio");
    t.field<&RandomLightFlicker::flickersound>("flickersound");
    t.field<&RandomLightFlicker::timerstarted>("timerstarted");
    t.field<&RandomLightFlicker::makefirstflickershort>("makefirstflickershort");
}

void RandomLightFlicker::onStart() {
    for (const gm::ObjectRef& lit : {Lighton1, Lighton2, Lighton3}) {
        const gm::SceneObject* lamp = lit.get();
        if (!lamp) continue;
        // These recorded strengths are what showLevel multiplies by level_, so they must be read
        // before anything is dimmed; a later reading would take a faded value for the full one.
        for (gm::Light* light : lamp->getComponentsInChildren<gm::Light>(true))
            lights_.push_back({light, light->intensity});
        for (gm::MeshRenderer* renderer : lamp->getComponentsInChildren<gm::MeshRenderer>(true))
            glows_.push_back({renderer, renderer->emission});
    }
    makefirstflickershort = true;
    startSequence(Outage());
    startSequence(StrikeCheck());
}

void RandomLightFlicker::onUpdate() {
    const float target = lightsOn_ ? 1.0f : 0.0f;
    // Exact comparison is enough, because the clamps below land on the target itself and not
    // merely near it.
    if (level_ == target) return;
    if (!game::comfort::reduceFlashing(host().settings())) {
        level_ = target;  // the setting was switched off mid-fade
    } else {
        const auto seconds = static_cast<float>(host().clock().deltaTime());
        // A 0.5 s frame would ask for half the range at once; the cap holds it to
        // kMaxLuminanceStep. In a 0.3 s stutter step the level moves by about 0.3 at most, so the
        // calmed lamps pulse between 1 and roughly 0.7.
        const float step = std::min(seconds / kCalmFadeSeconds, game::comfort::kMaxLuminanceStep);
        level_ = target > level_ ? std::min(target, level_ + step) : std::max(target, level_ - step);
    }
    showLevel();
}

gm::Sequence RandomLightFlicker::Outage() {
    buzz();
    co_await gm::wait(1);
    setPitch(0.9f);
    stopBuzz();
    co_await gm::wait(0.3);
    // The stutter: off and on every 0.3 s while the music winds down.
    constexpr float kStutterPitch[] = {0.85f, 0.75f, 0.65f, 0.55f, 0.45f, 0.55f};
    // The lamps are lit at this point, so the first pass turns them off. The sixth turns them on,
    // which makes the switch-off after the loop a real change.
    bool on = false;
    for (const float pitch : kStutterPitch) {
        setPitch(pitch);
        setLights(on);
        on = !on;
        co_await gm::wait(0.3);
    }
    setPitch(0.75f);
    setLights(false);
    if (makefirstflickershort) {
        co_await gm::wait(4);
        // Cleared by the strike check meanwhile: this blackout is no longer the short first one.
        if (!makefirstflickershort) {
            setPitch(0.75f);
            co_await gm::wait(15);
        }
    } else {
        co_await gm::wait(15);
    }
    setPitch(1);
    setLights(true);
    buzz();
    co_await gm::wait(1);
    stopBuzz();
}

gm::Sequence RandomLightFlicker::StrikeCheck() {
    while (true) {
        co_await gm::wait(kStrikeCheckSeconds);
        // Cleared before the draw, so an outage started by this same check already takes the 15 s
        // branch.
        makefirstflickershort = false;
        RandomValue = host().chance().range(1, kStrikeOdds);
        if (RandomValue == 1 && !timerstarted) startSequence(StrikeTimer());
    }
}

gm::Sequence RandomLightFlicker::StrikeTimer() {
    timerstarted = true;
    startSequence(Outage());
    // A long outage takes 1 + 0.3 + 1.8 + 15 + 1 = 19.1 s, so the hold outlasts the outage it
    // covers.
    co_await gm::wait(kStrikeCheckSeconds);
    timerstarted = false;
}

void RandomLightFlicker::setPitch(float pitch) {
    if (gm::AudioSource* music = Music.get()) music->pitch = pitch;
}

void RandomLightFlicker::buzz() {
    if (gm::AudioSource* source = audio.get()) source->playOneShot(flickersound);
}

void RandomLightFlicker::stopBuzz() {
    if (gm::AudioSource* source = audio.get()) source->stop();
}

void RandomLightFlicker::setLights(bool on) {
    // Recorded on the immediate route too: onUpdate then finds level_ equal to its target and
    // leaves the lamps alone.
    lightsOn_ = on;
    if (game::comfort::reduceFlashing(host().settings())) return;  // the frames fade them
    level_ = on ? 1.0f : 0.0f;
    showLevel();
}

void RandomLightFlicker::showLevel() {
    const bool lit = level_ > 0;
    // At 0 the strengths are left as they were, since the lit versions are hidden below; the next
    // level above 0 rewrites them before showing.
    if (lit) {
        for (const LampLight& lamp : lights_)
            if (gm::Light* light = lamp.light.get()) light->intensity = lamp.fullIntensity * level_;
        for (const LampGlow& glow : glows_)
            if (gm::MeshRenderer* renderer = glow.renderer.get())
                renderer->emission = glm::vec4(glm::vec3(glow.fullEmission) * level_, glow.fullEmission.a);
    }
    for (const gm::ObjectRef& on : {Lighton1, Lighton2, Lighton3})
        if (gm::SceneObject* object = on.get()) object->setActive(lit);
    for (const gm::ObjectRef& off : {Lightoff1, Lightoff2, Lightoff3})
        if (gm::SceneObject* object = off.get()) object->setActive(!lit);
}
