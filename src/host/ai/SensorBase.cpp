/*
 * Registers the abstract sensor type, which adds no fields.
 */
#include "host/ai/SensorBase.h"

namespace gm::ai {

GM_REGISTER(SensorBase, "AI.SensorBase", Component) {}

}  // namespace gm::ai
