#include "ambience/Screame.h"

#include "ambience/Comfort.h"
#include "host/audio/AudioSource.h"
#include "host/core/Host.h"
#include "host/physics/Collider.h"
#include "host/ui/Image.h"

GM_REGISTER(Screame, "Screame", gm::Component) {
    t.field<&Screame::screamS>("screamS");
    t.field<&Screame::screamImage>("screamImage");
    t.field<&Screame::active>("active");
    t.field<&Screame::ScreamTrigger>("ScreamTrigger");
    t.field<&Screame::Timer>("Timer");
    t.field<&Screame::TimerDown>("TimerDown");
}

void Screame::onTriggerEnter(gm::Collider&) {
    if (active) return;
    // "No jump scares" skips the scare; "reduce flashing" keeps its picture, which fills the
    // screen at once, off it (the scream still comes).
    const gm::Settings& comfort = host().settings();
    const bool scares = !game::comfort::noJumpScares(comfort);
    if (gm::Image* image = screamImage.get(); image && scares && !game::comfort::reduceFlashing(comfort))
        image->object().setActive(true);
    if (gm::AudioSource* scream = screamS.get(); scream && scares) scream->play();
    active = true;
    // A negative or non-number Timer would never count down to 0 and leave the image up for good.
    TimerDown = Timer > 0 ? Timer : 0;
}

void Screame::onUpdate() {
    if (TimerDown > 0) TimerDown -= static_cast<float>(host().clock().deltaTime());
    if (TimerDown < 0) TimerDown = 0;
    if (TimerDown > 0 || !active) return;
    if (gm::Image* image = screamImage.get()) image->object().setActive(false);
    if (gm::Collider* trigger = ScreamTrigger.get()) trigger->object().setActive(false);
}
