#include "ambience/FTEM_DeadTime.h"

#include "host/core/Host.h"

GM_REGISTER(FTEM_DeadTime, "FTEM_DeadTime", gm::Component) {
    t.field<&FTEM_DeadTime::deadTime>("deadTime");
}

void FTEM_DeadTime::onCreate() {
    host().destroy(&object(), deadTime);  // 0, negative or not a number: at the end of this frame
}
