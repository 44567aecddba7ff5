/*
 * Registers the base of the transition pieces, with no fields of its own.
 */
#include "enemies/ai/AITransitionBehavior.h"

GM_REGISTER(AITransitionBehavior, "AITransitionBehavior", gm::ai::TransitionHook) {}
