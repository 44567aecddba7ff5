/*
 * Waits once, draws a number and activates the model at that place in a table of member pointers.
 * The range of the draw follows the table's size, so the two cannot drift apart.
 */
#include "shops/RandomDisplayGun.h"

#include <iterator>

#include "host/core/Host.h"

namespace {

using Model = gm::ObjectRef RandomDisplayGun::*;
// Order matters: entry n - 1 has to be Gun n, or MyInt would no longer name the model shown.
const Model kModels[] = {
    &RandomDisplayGun::Gun1, &RandomDisplayGun::Gun2,  &RandomDisplayGun::Gun3,  &RandomDisplayGun::Gun4,
    &RandomDisplayGun::Gun5, &RandomDisplayGun::Gun6,  &RandomDisplayGun::Gun7,  &RandomDisplayGun::Gun8,
    &RandomDisplayGun::Gun9, &RandomDisplayGun::Gun10, &RandomDisplayGun::Gun11, &RandomDisplayGun::Gun12,
};

}  // namespace

gm::Sequence RandomDisplayGun::Reveal() {
    co_await gm::wait(kRevealDelay);
    MyInt = host().chance().range(1, static_cast<std::int32_t>(std::size(kModels)));
    // The draw counts from 1 and the table from 0: a draw of 12 reads kModels[11], which is Gun12.
    gm::setActive(this->*kModels[MyInt - 1], true);
}

GM_REGISTER(RandomDisplayGun, "RandomDisplayGun", gm::Component) {
    t.field<&RandomDisplayGun::MyInt>("MyInt");
    t.field<&RandomDisplayGun::Gun1>("Gun1");
    t.field<&RandomDisplayGun::Gun2>("Gun2");
    t.field<&RandomDisplayGun::Gun3>("Gun3");
    t.field<&RandomDisplayGun::Gun4>("Gun4");
    t.field<&RandomDisplayGun::Gun5>("Gun5");
    t.field<&RandomDisplayGun::Gun6>("Gun6");
    t.field<&RandomDisplayGun::Gun7>("Gun7");
    t.field<&RandomDisplayGun::Gun8>("Gun8");
    t.field<&RandomDisplayGun::Gun9>("Gun9");
    t.field<&RandomDisplayGun::Gun10>("Gun10");
    t.field<&RandomDisplayGun::Gun11>("Gun11");
    t.field<&RandomDisplayGun::Gun12>("Gun12");
}
