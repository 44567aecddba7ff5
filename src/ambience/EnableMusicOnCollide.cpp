/*
 * Sends all three trigger events to change, which sets the same fixed states each time. Nothing
 * remembers that the switch was made, so while a collider stays inside, the states are set and the
 * line logged again.
 */
#include "ambience/EnableMusicOnCollide.h"

#include "host/core/Host.h"

GM_REGISTER(EnableMusicOnCollide, "EnableMusicOnCollide", gm::Component) {
    t.field<&EnableMusicOnCollide::EnableMusic>("EnableMusic");
    t.field<&EnableMusicOnCollide::EnableMusic1>("EnableMusic1");
    t.field<&EnableMusicOnCollide::EnableMusic2>("EnableMusic2");
    t.field<&EnableMusicOnCollide::DisableMusic1>("DisableMusic1");
    t.field<&EnableMusicOnCollide::DisableMusic2>("DisableMusic2");
    t.field<&EnableMusicOnCollide::DisableMusic3>("DisableMusic3");
}

void EnableMusicOnCollide::change() {
    gm::setActive(EnableMusic, true);
    gm::setActive(EnableMusic1, true);
    gm::setActive(EnableMusic2, true);
    // Hiding comes after showing, so an object named in both groups ends up hidden.
    gm::setActive(DisableMusic1, false);
    gm::setActive(DisableMusic2, false);
    gm::setActive(DisableMusic3, false);
    host().log().info(kLogLine);
}
