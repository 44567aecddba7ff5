/*
 * Starts and stops the shared night-vision run, with insequence as the guard that keeps a second
 * run from starting over the first.
 */
#include "shops/NightVisionActivator.h"

#include "host/audio/AudioSource.h"
#include "shops/NightVisionRun.h"

GM_REGISTER(NightVisionActivator, "NightVisionActivator", gm::Component) {
    t.field<&NightVisionActivator::RecordUI>("RecordUI");
    t.field<&NightVisionActivator::audiosource>("audiosource");
    t.field<&NightVisionActivator::NightVisionSound>("NightVisionSound");
    t.field<&NightVisionActivator::insequence>("insequence");
    t.method<&NightVisionActivator::Activate>("Activate");
    t.method<&NightVisionActivator::StopNightVision>("StopNightVision");
}

void NightVisionActivator::Activate() {
    if (insequence) return;
    // nullptr stands where NightVision passes its turnOn: this component has no goggles flag to
    // switch.
    startSequence(game::nightvision::run(RecordUI, insequence, nullptr));
    // Without an audio source the run still goes ahead, silently.
    if (gm::AudioSource* source = audiosource.get()) source->playOneShot(NightVisionSound);
}

void NightVisionActivator::StopNightVision() {
    game::nightvision::stop(*this, RecordUI, insequence, nullptr);
}
