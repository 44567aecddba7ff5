#pragma once
// What the benchmarks that build a level of the game share: a host whose log lines are captured (a
// benchmark checks them after its warm-up) and silent audio that knows the game's sounds.

#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/level/LevelLibrary.h"

namespace gm::bench {

inline HostOptions capturedLog(CapturingLogSink& sink) {
    HostOptions o;
    o.logSink = &sink;
    return o;
}

inline AudioOptions silentAudio(LevelLibrary& library) {
    AudioOptions o;
    o.headless = true;
    o.library = &library;
    return o;
}

}  // namespace gm::bench
