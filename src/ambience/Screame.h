#pragma once
// A one-shot jump scare: the first collider to enter the object's trigger volume shows the scare's
// image and plays its scream; Timer game seconds later the image goes, and so does the scare's own
// trigger (its object is hidden), so it never fires again. Ready, showing, spent. With the comfort
// setting "no jump scares" the scare shows and plays nothing; with "reduce flashing" its image stays
// hidden (ambience/Comfort.h).

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class AudioSource;
class Collider;
class Image;
}  // namespace gm

class Screame : public gm::Component {
    GM_COMPONENT(Screame)
public:
    gm::Ref<gm::AudioSource> screamS;     // played once at the scare; may be empty
    gm::Ref<gm::Image> screamImage;       // its object is shown for the scare; may be empty
    bool active = false;                  // the scare has fired
    gm::Ref<gm::Collider> ScreamTrigger;  // its object is hidden when the scare ends; may be empty
    float Timer = 0;                      // game seconds the image shows (>= 0; less counts as 0)
    float TimerDown = 0;                  // game seconds left of the showing

protected:
    void onTriggerEnter(gm::Collider& other) override;
    // Counts the showing down by the frame's game time; at 0 the image and the trigger go.
    void onUpdate() override;
};
