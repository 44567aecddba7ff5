// The level's helpers met on foot, through the real executable: stepping out of the start brings in
// the run's music with a caption that goes 11 s later, and walking up to the crypt west of the armour booth
// rattles its gate and sets off its scream, once. What each run did is read from the scene dump.

#include <gtest/gtest.h>

#include <string>

#include "fixtures/PlayedRun.h"

namespace {

using gm::test::Dump;
using gm::test::play;
using gm::test::Played;
using gm::test::unexpectedErrors;

// Every script presses START (Return) at 0.5 s.
constexpr const char* kStart = "0.50 key down Return\n0.55 key up Return\n";

int linesSaying(const std::string& log, const std::string& text) {
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

void expectRunMusic(const Dump& d) {
    EXPECT_FALSE(d.active("Helpers/MenuMusic"));
    EXPECT_TRUE(d.active("Helpers/RunMusic"));
    EXPECT_FALSE(d.active("Helpers/RunStartRing")) << "the start is left once only";
}

TEST(HelpersTest, TheTitleMusicPlaysUntilThePlayerStepsOutOfTheStart) {
    const Played waiting = play(kStart, "helpers-wait", 3);
    ASSERT_TRUE(waiting.dump);
    EXPECT_TRUE(waiting.dump->active("Helpers/MenuMusic")) << "standing at the start after START";
    EXPECT_FALSE(waiting.dump->active("Helpers/RunMusic"));
    EXPECT_EQ(linesSaying(waiting.log, "change music"), 0);
    EXPECT_EQ(unexpectedErrors(waiting.log), "");

    const Played run =
        play("0.50 key down Return\n0.55 key up Return\n1.00 key down W\n1.60 key up W\n", "helpers-step", 3);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_GT(d.position("Player", 2), -5.0f) << "walked through the ring's north side";
    expectRunMusic(d);
    EXPECT_TRUE(d.active("Helpers/RunCaption"));
    EXPECT_EQ(d.textOf("Helpers/RunCaption/Text"), "The dead are rising. Hold the graveyard.");
    EXPECT_GE(linesSaying(run.log, "change music"), 1);
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

TEST(HelpersTest, TheCryptWestOfTheArmourBoothRattlesItsGateAndScreamsOnceAtItsDoor) {
    // Left along z = -8 to x = -35.5, then back past the front of Crypt3 (its door at x = -37.5,
    // z = -25, facing the start) to stand at the door.
    constexpr const char* kScript =
        "0.50 key down Return\n0.55 key up Return\n"
        "1.00 key down A\n7.85 key up A\n"
        "7.90 key down S\n11.05 key up S\n";
    const Played run = play(kScript, "helpers-crypt", 13);
    ASSERT_TRUE(run.dump);
    const Dump& d = *run.dump;
    EXPECT_NEAR(d.position("Player", 0), -35.4f, 1.0f);
    EXPECT_NEAR(d.position("Player", 2), -25.0f, 1.5f);
    const auto& scare = d.fields("Helpers/CryptScream", "Screame");
    EXPECT_TRUE(scare.value("active", false)) << "the scream went off";
    EXPECT_EQ(scare.value("TimerDown", -1.0f), 0.0f);
    EXPECT_FALSE(d.active("Helpers/ScreamImage/Face"))
        << "the face shows for 1.2 s; the run goes on 2 s after the scream";
    EXPECT_FALSE(d.active("Helpers/CryptScream")) << "spent: its trigger is gone";
    EXPECT_GT(linesSaying(run.log, "attack01"), 0) << "the gate rattled as the player came near";
    // The start was left at about 1.1 s: by now the caption has had its 11 s.
    expectRunMusic(d);
    EXPECT_FALSE(d.active("Helpers/RunCaption"));
    EXPECT_EQ(d.textOf("Helpers/RunCaption/Text"), "") << "cleared as it hid";
    EXPECT_EQ(unexpectedErrors(run.log), "");
}

}  // namespace
