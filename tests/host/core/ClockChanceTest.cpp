// The clock's game, unscaled and fixed-step time, and the seeded chance source.

#include <algorithm>
#include <map>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Steps the clock through the host fixture and reads it back, and draws from Chance objects
// directly, without a host. FixedProbe samples the clock from inside its hooks, because deltaTime
// depends on where it is asked: the fixed step's length in one hook, the frame's in the other.
// Frames last 0.02 s unless a test sets another length, so the expected numbers of frames and
// fixed steps follow from the seconds stepped.
class FixedProbe : public Component {
    GM_COMPONENT(FixedProbe)
public:
    std::vector<double> fixedTimes;
    std::vector<double> fixedDeltas;
    std::vector<double> frameDeltas;

protected:
    void onFixedUpdate() override {
        fixedTimes.push_back(host().clock().time());
        fixedDeltas.push_back(host().clock().deltaTime());
    }
    void onUpdate() override { frameDeltas.push_back(host().clock().deltaTime()); }
};
GM_REGISTER(FixedProbe, "Test.FixedProbe", Component) {}

using ClockTest = HostFixture;

// Steps are given in unscaled seconds: 1.0 at full speed, 1.0 at half and 1.0 at zero make 1.5 s
// of game time out of 3.0 s, in 3.0 / 0.02 = 150 frames.
TEST_F(ClockTest, GameTimeFollowsTheScaleAndUnscaledTimeDoesNot) {
    step(1.0);
    clock().setTimeScale(0.5);
    step(1.0);
    clock().setTimeScale(0);
    step(1.0);
    EXPECT_DOUBLE_EQ(clock().time(), 1.5);
    EXPECT_DOUBLE_EQ(clock().unscaledTime(), 3.0);
    EXPECT_DOUBLE_EQ(clock().timeSinceStart(), 3.0);
    EXPECT_DOUBLE_EQ(clock().deltaTime(), 0.0);
    EXPECT_DOUBLE_EQ(clock().unscaledDeltaTime(), 0.02);
    EXPECT_EQ(clock().frameCount(), 150u);
}

TEST_F(ClockTest, BadTimeScalesAreRefused) {
    EXPECT_FALSE(clock().setTimeScale(-1));
    // NaN compares false with any number, so a check for scale < 0 alone would let it through.
    EXPECT_FALSE(clock().setTimeScale(std::nan("")));
    EXPECT_DOUBLE_EQ(clock().timeScale(), 1.0);
}

TEST_F(ClockTest, FixedStepsAreTwoHundredthsOfGameTimeWhateverTheFrameLength) {
    FixedProbe& p = makeWith<FixedProbe>("P");
    setFrameLength(0.05);  // 2.5 fixed steps a frame on average
    // Four frames of 0.05 s hold ten steps of 0.02 s; the half step a frame leaves over has to
    // carry into the next one to reach ten.
    step(0.2);
    ASSERT_EQ(p.fixedTimes.size(), 10u);
    EXPECT_DOUBLE_EQ(p.fixedTimes.back(), 0.2);
    for (double d : p.fixedDeltas) EXPECT_DOUBLE_EQ(d, 0.02);
    for (double d : p.frameDeltas) EXPECT_DOUBLE_EQ(d, 0.05) << "outside the fixed step, the frame's time";

    clock().setTimeScale(0.5);  // 0.025 s of game time a frame
    p.fixedTimes.clear();
    // 0.4 s is eight frames of 0.025 s game time, 0.2 s in all, hence ten steps again.
    step(0.4);
    EXPECT_EQ(p.fixedTimes.size(), 10u);
}

TEST_F(ClockTest, WallClockCanBeReplaced) {
    using namespace std::chrono;
    const auto fixed = system_clock::time_point(seconds(1'700'000'000));
    clock().setWallClock([&] { return fixed; });
    EXPECT_EQ(clock().wallClockNow(), fixed);
    std::tm local = clock().localTime();
    // tm_year counts from 1900, and this instant falls in November 2023, so the year is 123 in any
    // time zone.
    EXPECT_GE(local.tm_year, 123);
}

TEST(ChanceTest, SameSeedSameDrawsAndRangesAreInclusive) {
    Chance a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.range(0, 9));
        fromB.push_back(b.range(0, 9));
        fromC.push_back(c.range(0, 9));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);

    Chance d(7);
    std::map<int, int> counts;
    for (int i = 0; i < 6000; ++i) counts[d.range(1, 3)]++;
    EXPECT_EQ(counts.size(), 3u) << "both ends are drawn";
    for (auto [value, n] : counts) EXPECT_NEAR(n, 2000, 200) << value;
    EXPECT_EQ(d.range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // With the bounds swapped, a width taken as second minus first would be negative.
        int v = d.range(10, -10);  // bounds in either order
        EXPECT_GE(v, -10);
        EXPECT_LE(v, 10);
    }
    int extremes = 0;
    for (int i = 0; i < 1000; ++i) {
        // This range holds 2^32 values, so its width does not fit in 32 bits. The outer quarters
        // are half of it, about 500 of 1000 draws.
        std::int32_t v = d.range(INT32_MIN, INT32_MAX);
        extremes += v < INT32_MIN / 2 || v > INT32_MAX / 2;
    }
    EXPECT_GT(extremes, 300) << "the full 32-bit range is covered";
}

TEST(ChanceTest, RealsStayInTheirInclusiveRange) {
    Chance c(1);
    float lo = 10, hi = -10;
    for (int i = 0; i < 10000; ++i) {
        float v = c.range(-1.5f, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_LT(lo, -1.4f);
    EXPECT_GT(hi, 2.4f);
    EXPECT_FLOAT_EQ(c.range(3.0f, 3.0f), 3.0f);
}

TEST(ChanceTest, ForcedDrawsComeFirstClampedIntoTheRange) {
    Chance c(1);
    // Integer and real draws take from the same queue in order: 3 and 0.75 fit their ranges, 99 is
    // cut to 10.
    c.force({3, 0.75, 99});
    EXPECT_EQ(c.range(0, 10), 3);
    EXPECT_FLOAT_EQ(c.range(0.0f, 1.0f), 0.75f);
    EXPECT_EQ(c.range(0, 10), 10);
    EXPECT_EQ(c.forcedLeft(), 0u);
}

TEST(ChanceTest, DrawsAreTheSameOnEveryMachine) {
    // Replays rely on the generator and the mapping to ranges being the host's own, not the
    // standard library's: these values must never change.
    Chance c(2024);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(c.range(0, 99));
    EXPECT_EQ(draws, (std::vector<int>{18, 93, 41, 11, 63, 97, 12, 56}));
    // Drawn after the eight integers, so it also depends on how far they moved the generator.
    EXPECT_FLOAT_EQ(c.range(0.0f, 1.0f), 0.556785226f);
}

}  // namespace
}  // namespace gm::test
