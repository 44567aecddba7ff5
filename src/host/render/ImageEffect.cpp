/*
 * Registers the effects' common base, with no fields of its own.
 */
#include "host/render/ImageEffect.h"

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(ImageEffect, "ImageEffect", Component) {}

}  // namespace gm
