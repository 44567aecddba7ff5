/*
 * Registers the hook type with no fields or methods of its own.
 */
#include "host/ai/TransitionHook.h"

namespace gm::ai {

GM_REGISTER(TransitionHook, "AI.TransitionHook", Component) {}

}  // namespace gm::ai
