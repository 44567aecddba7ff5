#pragma once
// Game time. Time is kept in whole microseconds ("ticks") so that frames of 0.02 s add up exactly:
// ten of them are 0.2 s, and a delayed call of 0.2 s fires on the tenth frame, not the eleventh.
//
// Game time runs at the time scale (1 in play, 0.5 under slow time, 0 while paused or dead); the
// unscaled clock runs at 1 whatever the scale. Fixed steps are 0.02 s of game time each, so none run
// at scale 0. Inside a fixed step, deltaTime() is the fixed step and time() the fixed-step time.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

namespace gm {

inline constexpr std::int64_t kTicksPerSecond = 1'000'000;
std::int64_t secondsToTicks(double seconds);  // rounded to the nearest tick
inline double ticksToSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / kTicksPerSecond;
}

class Clock {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr std::int64_t kFixedTicks = 20'000;
    // A frame longer than this in game time runs only this many fixed steps; the rest is dropped,
    // so a long stall cannot snowball into ever longer frames.
    static constexpr int kMaxFixedStepsPerFrame = 50;

    double time() const { return ticksToSeconds(inFixedStep_ ? fixedTicks_ : gameTicks_); }
    double deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : ticksToSeconds(gameDelta_); }
    double unscaledTime() const { return ticksToSeconds(unscaledTicks_); }
    double unscaledDeltaTime() const { return ticksToSeconds(unscaledDelta_); }
    double fixedDeltaTime() const { return kFixedDeltaTime; }
    double fixedTime() const { return ticksToSeconds(fixedTicks_); }
    // Seconds of frames run since the host started, whatever the time scale (the unscaled clock, so
    // a replay with a fixed frame time sees the same values).
    double timeSinceStart() const { return unscaledTime(); }
    std::int64_t ticks() const { return gameTicks_; }
    // Frames begun before the current one: 0 during the first frame.
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    double timeScale() const { return timeScale_; }
    // Negative or non-finite scales are refused (kept as they were); returns whether it took.
    bool setTimeScale(double scale);

    // Local wall-clock time, for things that follow the player's real clock (request throttling).
    // Tests replace the source.
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    std::chrono::system_clock::time_point wallClockNow() const;
    std::tm localTime() const;
    void setWallClock(WallClock source) { wallClock_ = std::move(source); }

    // Driven by the host's frame loop.
    void beginFrame(double unscaledDeltaSeconds);
    bool beginFixedStep();  // false when no further fixed step is due this frame
    void endFixedStep() { inFixedStep_ = false; }
    void endFrame() { ++frameCount_; }

private:
    std::int64_t gameTicks_ = 0;
    std::int64_t gameDelta_ = 0;
    std::int64_t unscaledTicks_ = 0;
    std::int64_t unscaledDelta_ = 0;
    std::int64_t fixedTicks_ = 0;
    std::int64_t fixedBacklog_ = 0;
    int fixedStepsThisFrame_ = 0;
    std::uint64_t frameCount_ = 0;
    double timeScale_ = 1.0;
    bool inFixedStep_ = false;
    WallClock wallClock_;
};

}  // namespace gm
