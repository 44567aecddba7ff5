/*
 * Registers the component under its name, with no fields or methods bound.
 */
#include "ambience/FTEM_AnimationScrollTexture.h"

GM_REGISTER(FTEM_AnimationScrollTexture, "FTEM_AnimationScrollTexture", gm::Component) {}
