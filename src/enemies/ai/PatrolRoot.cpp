/*
 * On creation publishes itself twice: in a static slot read by Instance(), and as the host's
 * patrol root object.
 */
#include "enemies/ai/PatrolRoot.h"

#include "host/ai/Targets.h"

GM_REGISTER(PatrolRoot, "PatrolRoot", gm::Component) {}

namespace {
gm::Ref<PatrolRoot>& instance() {
    static gm::Ref<PatrolRoot> slot;
    return slot;
}
}  // namespace

PatrolRoot* PatrolRoot::Instance() {
    return instance().get();
}

void PatrolRoot::onCreate() {
    instance() = this;
    gm::ai::Targets::setPatrolRoot(&object());
}
