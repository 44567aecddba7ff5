/*
 * Turns the single flag turnOn into the state of the goggles. The button flips it in the fixed
 * step, a run gets its address, and onUpdate copies it to both image effects and the light every
 * frame, so a change made anywhere shows at the next update. On works as a toggle, with insequence
 * deciding between starting and stopping.
 */
#include "shops/NightVision.h"

#include "ambience/Comfort.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/ColorCurvesEffect.h"
#include "host/render/FilmNoiseEffect.h"
#include "host/render/Light.h"
#include "shops/NightVisionRun.h"

GM_REGISTER(NightVision, "NightVision", gm::Component) {
    t.field<&NightVision::NightVisionLight>("NightVisionLight");
    t.field<&NightVision::NightVisionButton>("NightVisionButton");
    t.field<&NightVision::turnOnVision>("turnOnVision");
    t.field<&NightVision::audiosource>("audiosource");
    t.field<&NightVision::RecordUI>("RecordUI");
    t.field<&NightVision::pickedVision>("pickedVision");
    t.field<&NightVision::turnOn>("turnOn");
    t.field<&NightVision::soundplayed>("soundplayed");
    t.field<&NightVision::insequence>("insequence");
    t.method<&NightVision::On>("On");
    t.method<&NightVision::StopNightVision>("StopNightVision");
}

void NightVision::playSound() {
    if (gm::AudioSource* source = audiosource.get()) source->playOneShot(turnOnVision);
}

void NightVision::On() {
    if (insequence) {
        StopNightVision();
        return;
    }
    // Nothing in this class assigns insequence: the shared run and stop are handed it, together
    // with the address of turnOn so that they can switch the goggles.
    startSequence(game::nightvision::run(RecordUI, insequence, &turnOn));
    playSound();
}

void NightVision::StopNightVision() {
    game::nightvision::stop(*this, RecordUI, insequence, &turnOn);
}

void NightVision::onFixedUpdate() {
    const gm::Input* input = gm::Input::current();
    if (!pickedVision || !input || !input->getButtonDownForFixedStep(NightVisionButton)) return;
    turnOn = !turnOn;
    // Only switching on makes a sound; switching off is silent.
    if (turnOn) playSound();
}

void NightVision::onUpdate() {
    soundplayed = turnOn;
    if (gm::FilmNoiseEffect* noise = object().getComponent<gm::FilmNoiseEffect>()) {
        noise->setEnabled(turnOn);
        // Read again every frame, so a change to the setting takes effect without restarting
        // anything.
        noise->calm = game::comfort::reduceFlashing(host().settings());  // the player's comfort setting
    }
    if (gm::ColorCurvesEffect* curves = object().getComponent<gm::ColorCurvesEffect>())
        curves->setEnabled(turnOn);
    if (gm::Light* light = NightVisionLight.get()) light->setEnabled(turnOn);
}
