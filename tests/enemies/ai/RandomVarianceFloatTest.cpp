// Draws of the wandering ranges come from the host's seeded chance source and round halves to even.

#include <gtest/gtest.h>

#include "enemies/ai/RandomVarianceFloat.h"
#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

using RandomVarianceFloatTest = HostFixture;

TEST_F(RandomVarianceFloatTest, EqualEndsGiveThemAndDrawsRoundHalvesToEven) {
    Chance& chance = host().chance();
    const RandomVarianceFloat fixed(2, 2, chance);
    EXPECT_EQ(fixed.NextValue(), 2.0f);

    const RandomVarianceFloat range(2, 3, chance);
    chance.force({2.25, 2.75, 3.0});  // halves exact in binary
    EXPECT_FLOAT_EQ(range.NextValue(1), 2.2f);
    EXPECT_FLOAT_EQ(range.NextValue(1), 2.8f);
    EXPECT_EQ(range.NextValue(), 3.0f);  // both ends can be drawn
    for (int i = 0; i < 100; ++i) {
        const float v = range.NextValue();
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
    }
}

}  // namespace
}  // namespace gm::test
