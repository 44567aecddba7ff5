#include "ambience/TimedDestroy.h"

#include "host/core/Host.h"

GM_REGISTER(TimedDestroy, "TimedDestroy", gm::Component) {
    t.field<&TimedDestroy::_destroyDelay>("_destroyDelay");
}

void TimedDestroy::onEnable() {
    startSequence(DestroyAfterDelay());
}

// An object that goes inactive stops the sequence by itself; a component disabled on a live object
// must stop it here, or enabling it again would leave two counts running.
void TimedDestroy::onDisable() {
    stopAllSequences();
}

gm::Sequence TimedDestroy::DestroyAfterDelay() {
    co_await gm::wait(_destroyDelay);
    host().destroy(&object());
}
