#pragma once
// A marker some effect objects of the level carry. It has no behaviour and no fields: the effect's
// motion comes from the components beside it (ScrollTexture slides a texture). It exists so that
// level data naming it loads.

#include "host/core/Register.h"

class FTEM_AnimationSpriteSheet : public gm::Component {
    GM_COMPONENT(FTEM_AnimationSpriteSheet)
};
