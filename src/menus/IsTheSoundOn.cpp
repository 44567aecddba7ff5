#include "menus/IsTheSoundOn.h"

#include "host/audio/Audio.h"
#include "host/core/Host.h"

// The menu only ever sets the volume to 0 or 1; any other value was set elsewhere and leaves the
// toggles as the level has them.
void IsTheSoundOn::onStart() {
    const gm::Audio* audio = gm::Audio::current();
    if (!audio) return;
    const float volume = audio->listenerVolume();
    if (volume == 0) {
        setActive(soundoff, false);
        setActive(soundon, true);
        host().log().info("sound is off");
    } else if (volume == 1) {
        setActive(soundoff, true);
        setActive(soundon, false);
        host().log().info("sound is on");
    }
}

GM_REGISTER(IsTheSoundOn, "IsTheSoundOn", gm::Component) {
    t.field<&IsTheSoundOn::soundon>("soundon");
    t.field<&IsTheSoundOn::soundoff>("soundoff");
}
