#pragma once
// Night vision on the camera object. Two things live here:
//
// The goggles. While `turnOn` is set, the camera's film-noise and colour-curve image effects (on this
// object) and the goggles' own light `NightVisionLight` are on; otherwise all three are off, every
// frame; the film noise is calmed while the player's "reduce flashing" is on. Once night vision has
// been picked up (`pickedVision`, level data), the input button named by `NightVisionButton` switches
// `turnOn`. The button is read in the fixed step, through the input's fixed-step read, so each press
// switches exactly once whether its frame runs no step or several; no step runs while the game is
// paused, so the button does nothing then.
//
// A run. On starts one (20 s of game time, NightVisionRun.h) with a sound, the goggles on for its
// length and the gauge overlay counting down; On during a run, or StopNightVision, ends it at once.
//
// NightVisionLight should not be the lamp of the camera object that the booth's and the activator's
// runs switch: while `turnOn` is clear this component puts its light out every frame, which would
// cut those runs short.

#include <string>

#include "host/core/Register.h"

namespace gm {
class AudioSource;
class Light;
}  // namespace gm

class NightVision : public gm::Component {
    GM_COMPONENT(NightVision)
public:
    gm::Ref<gm::Light> NightVisionLight;  // the goggles' own light, switched with the image effects
    std::string NightVisionButton = "NightVision";
    gm::AssetRef turnOnVision;  // played once when On starts a run, and when the button turns it on
    gm::Ref<gm::AudioSource> audiosource;
    gm::ObjectRef RecordUI;     // the gauge overlay
    bool pickedVision = false;  // set only in the level data: the button works only when set
    bool turnOn = false;        // the goggles are wanted on
    bool soundplayed = false;   // follows turnOn, frame by frame; nothing reads it
    bool insequence = false;    // a run is on

    void On();
    void StopNightVision();

protected:
    void onFixedUpdate() override;
    void onUpdate() override;

private:
    void playSound();
};
