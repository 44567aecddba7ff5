// The counts a soak run watches: they follow what the game holds, and their log line reads back.

#include <string>

#include "fixtures/HostFixture.h"
#include "host/core/HostStats.h"

namespace gm::test {
namespace {

// Compares snapshots of the host's counts taken before, during and after the life of a probe
// object, then checks the text form by writing a snapshot and parsing it back. StatsProbe gives
// the host something to count: a method to call later and a sequence that does not end by itself.
// The live counts are compared as differences from the first snapshot, so what the host already
// holds does not matter.
class StatsProbe : public Component {
    GM_COMPONENT(StatsProbe)
public:
    void Fire() {}
    Sequence Ticker() {
        // The wait hands control back once a frame; without it the loop would never return to the
        // host.
        for (;;) co_await nextFrame();
    }
};
GM_REGISTER(StatsProbe, "Test.StatsProbe", Component) {
    // The test reaches both methods by these names, through invoke, invokeRepeating and
    // startSequence.
    t.method<&StatsProbe::Fire>("Fire");
    t.method<&StatsProbe::Ticker>("Ticker");
}

using HostStatsTest = HostFixture;

TEST_F(HostStatsTest, CountsRiseWithWhatTheGameHoldsAndFallWhenItGoes) {
    const HostStats before = sampleHostStats(host());
    StatsProbe& probe = makeWith<StatsProbe>("Zombie");
    make("Arm", &probe.object());
    // Due after the object's destruction at 2 s, so this call can leave the count only by going
    // with its object.
    probe.invoke("Fire", 5.0);
    probe.invokeRepeating("Fire", 1.0, 1.0);
    ASSERT_TRUE(probe.startSequence(Name("Ticker")));
    host().destroy(&probe.object(), 2.0);
    // Three frames are 0.06 s, before the first repeat at 1 s and the destruction at 2 s, so
    // everything is still pending.
    frames(3);

    const HostStats during = sampleHostStats(host());
    // The zombie and its child arm.
    EXPECT_EQ(during.objects, before.objects + 2);
    EXPECT_EQ(during.delayedCalls, before.delayedCalls + 2);
    EXPECT_EQ(during.sequences, before.sequences + 1);
    EXPECT_EQ(during.delayedDestructions, before.delayedDestructions + 1);
    EXPECT_EQ(during.frame, before.frame + 3);
    EXPECT_NEAR(during.gameSeconds, before.gameSeconds + 0.06, 1e-9);

    step(2.1);  // the zombie goes, and with it its calls and its sequence
    const HostStats after = sampleHostStats(host());
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.delayedCalls, before.delayedCalls);
    EXPECT_EQ(after.sequences, before.sequences);
    EXPECT_EQ(after.delayedDestructions, before.delayedDestructions);
}

TEST_F(HostStatsTest, ResidentMemoryIsReadOnLinux) {
    const auto kib = residentKiB();
    ASSERT_TRUE(kib.has_value());
    EXPECT_GT(*kib, 1024u) << "a test program holds more than a megabyte";
    EXPECT_LT(*kib, 64u << 20) << "and less than 64 GiB";
}

TEST(HostStatsLineTest, ALineReadsBackAsItWasWritten) {
    HostStats s;
    s.frame = 90'000;
    s.gameSeconds = 1799.98;
    s.objects = 812;
    s.sequences = 40;
    s.delayedCalls = 120;
    s.delayedDestructions = 3;
    s.residentKiB = 81'234;
    const std::string line = formatHostStats(s);
    EXPECT_EQ(line,
              "stats: frame 90000, game time 1799.980 s, objects 812, sequences 40, delayed calls 120, "
              "delayed destructions 3, resident 81234 KiB");
    // The reader accepts the bare line and the same line behind the log's "info: " prefix.
    for (const std::string& written : {line, "info: " + line}) {
        const auto back = parseHostStats(written);
        ASSERT_TRUE(back) << written;
        EXPECT_EQ(back->frame, s.frame);
        // Three decimals are enough here: 1799.980 parses to the same double as 1799.98.
        EXPECT_DOUBLE_EQ(back->gameSeconds, 1799.98);
        EXPECT_EQ(back->objects, s.objects);
        EXPECT_EQ(back->sequences, s.sequences);
        EXPECT_EQ(back->delayedCalls, s.delayedCalls);
        EXPECT_EQ(back->delayedDestructions, s.delayedDestructions);
        EXPECT_EQ(back->residentKiB, s.residentKiB);
    }
}

TEST(HostStatsLineTest, OtherLinesAreNotStats) {
    const std::string good = formatHostStats(HostStats{});
    // Cutting four characters drops the closing " KiB". Text or a long run of spaces after a good
    // line, or another log level before it, spoils it too, so the whole line has to match.
    for (const std::string& line :
         {std::string(), std::string("info: Not in range"), good.substr(0, good.size() - 4), good + " extra",
          "error: " + good,
          std::string("stats: frame x, game time 0 s, objects 1, sequences 1, delayed calls 1, "
                      "delayed destructions 0, resident 1 KiB"),
          good + std::string(300, ' ')})
        EXPECT_FALSE(parseHostStats(line)) << line;
}

}  // namespace
}  // namespace gm::test
