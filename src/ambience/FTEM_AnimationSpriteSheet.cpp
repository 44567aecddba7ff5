/*
 * Makes the component's name known to the registry, binding nothing to it.
 */
#include "ambience/FTEM_AnimationSpriteSheet.h"

GM_REGISTER(FTEM_AnimationSpriteSheet, "FTEM_AnimationSpriteSheet", gm::Component) {}
