// The rating prompt: the launch count in the stored settings (first shown at the sixth launch, never
// without a network), a damaged counter, the two buttons, and the counter saved as it is written.
// Every test puts a fake device in: none starts the real store opener.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"
#include "rating/Rater.h"

namespace gm::test {
namespace {

// Simulates launches of the game one after another and checks when the rating panel shows and what
// counter the settings hold. The fake device stands in for the network check and the store,
// recording each address it is asked to open. A launch restarts the host, while the stored
// settings carry over, so the countdown goes on from one launch to the next. Rater also remembers
// outside the host that the current run was counted, so a launch must clear that mark or it would
// pass for a level reload.
class FakeDevice final : public Rater::Device {
public:
    bool network = true;
    std::vector<std::string> opened;
    bool networkReachable() override { return network; }
    bool openStore(std::string_view address) override {
        opened.emplace_back(address);
        return true;
    }
};

class RaterTest : public HostFixture {
protected:
    // Rater keeps a pointer to this member, so it is set before a test creates a rater and
    // withdrawn in the destructor while the member still exists. The launch mark is cleared there
    // as well, to keep it from reaching the next test.
    RaterTest() { Rater::useDevice(&device_); }
    ~RaterTest() override {
        Rater::useDevice(nullptr);
        Rater::forgetLaunchCounted();
    }

    // A new run of the game, up to its first frame: the level's prompt panel and the rater.
    Rater& launch() {
        restartHost();
        Rater::forgetLaunchCounted();
        SceneObject& panel = make("RatePrompt");
        Rater& rater = makeWith<Rater>("Rater");
        // Set before the first frame, because that frame does the counting and decides whether the
        // panel shows.
        rater.RaterObject = ObjectRef(&panel);
        panel_ = &panel;
        frames(1);
        return rater;
    }
    bool shown() const { return panel_->activeSelf(); }
    // The fallback word tells a missing key from a stored empty string, which is one of the
    // damaged values tested below.
    std::string counter() { return host().settings().getString(Rater::kCounterKey, "absent"); }
    void storeCounter(const std::string& text) {
        // Marks the game as run before, so the next launch works from the given text instead of
        // starting a fresh count at 5.
        host().settings().setString(Rater::kFirstTimeKey, "no");
        host().settings().setString(Rater::kCounterKey, text);
    }

    FakeDevice device_;
    SceneObject* panel_ = nullptr;
};

TEST_F(RaterTest, ThePromptFirstShowsAtTheSixthLaunchAndThenAtEveryOne) {
    // The decision rests on the value found at launch. The fifth launch finds 2, lowers it to 1
    // and stays quiet; the sixth finds 1, shows the panel and leaves the counter alone, so the
    // seventh shows it again.
    const struct {
        const char* counter;
        bool shown;
    } launches[] = {{"5", false}, {"4", false}, {"3", false}, {"2", false},
                    {"1", false}, {"1", true},  {"1", true}};
    int n = 0;
    for (const auto& expected : launches) {
        SCOPED_TRACE(++n);
        launch();
        EXPECT_EQ(counter(), expected.counter);
        EXPECT_EQ(shown(), expected.shown);
        EXPECT_EQ(host().settings().getString(Rater::kFirstTimeKey), "no");
    }
}

TEST_F(RaterTest, NeverWithoutANetworkAndTheCounterWaits) {
    device_.network = false;
    storeCounter("1");
    launch();
    EXPECT_FALSE(shown());
    EXPECT_EQ(counter(), "1");
    // The offline launch left the counter at 1, so the first launch with a network is already due.
    device_.network = true;
    launch();
    EXPECT_TRUE(shown());
}

TEST_F(RaterTest, AReloadOfTheLevelIsNoLaunch) {
    storeCounter("3");
    launch();
    EXPECT_EQ(counter(), "2");
    // The level loads again in the same run: nothing counted, nothing shown.
    makeWith<Rater>("RaterAgain").RaterObject = ObjectRef(panel_);
    // The second rater runs in the same host with the launch mark still set, so the 2 left by the
    // first is not lowered again.
    frames(1);
    EXPECT_EQ(counter(), "2");
}

TEST_F(RaterTest, ACounterThatIsNotA32BitDecimalIsResetAndCountedDownOnce) {
    // Stray letters, spaces, a plus sign, hex and an empty text are all refused, as are numbers
    // just past either end of the range. Each falls back to 5 and this launch then takes one off,
    // giving 4.
    const char* damaged[] = {"abc", "",     "12abc",       " 3",         "3 ",
                             "+3",  "0x10", "99999999999", "2147483648", "-2147483649"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        storeCounter(text);
        launch();
        EXPECT_EQ(counter(), "4");
        EXPECT_FALSE(shown());
    }
    // The edges of 32 bits are numbers.
    storeCounter("2147483647");
    launch();
    EXPECT_EQ(counter(), "2147483646");
    // The lowest 32-bit number is far below 1, so the prompt is due and nothing is subtracted;
    // taking one off would overflow.
    storeCounter("-2147483648");
    launch();
    EXPECT_TRUE(shown());
    EXPECT_EQ(counter(), "-2147483648");
}

TEST_F(RaterTest, RateItOpensTheStorePageAndEndsThePrompts) {
    storeCounter("1");
    Rater& rater = launch();
    ASSERT_TRUE(shown());
    EXPECT_EQ(rater.getRateURL(), "market://details?id=com.Quillmarch.Gravemoor");
    rater.btnRatingRateIt();
    EXPECT_EQ(device_.opened, std::vector<std::string>{"market://details?id=com.Quillmarch.Gravemoor"});
    EXPECT_FALSE(shown());
    EXPECT_EQ(counter(), "100000");
    // Rating sets a very high counter instead of a separate flag, so later launches still count
    // down, here from 100000 to 99999.
    launch();
    EXPECT_FALSE(shown());
    EXPECT_EQ(counter(), "99999");
}

TEST_F(RaterTest, RemindMeLaterBringsThePromptBackAtTheFifteenthLaunchAfter) {
    storeCounter("1");
    Rater& rater = launch();
    rater.btnRatingRemindMeLater();
    EXPECT_FALSE(shown());
    EXPECT_EQ(counter(), "15");
    EXPECT_TRUE(device_.opened.empty());
    // Launches 1 to 14 bring the counter from 15 down to 1 without a prompt; the one after the
    // loop finds 1 and shows it.
    for (int i = 1; i < 15; ++i) {
        launch();
        EXPECT_FALSE(shown()) << "launch " << i;
    }
    launch();
    EXPECT_TRUE(shown());
}

TEST_F(RaterTest, AMissingPanelIsNoFault) {
    // Restarts by hand because launch() would always supply a panel. With none set, showing the
    // prompt must log no error, and the reminder must still store its 15.
    restartHost();
    Rater& rater = makeWith<Rater>("Rater");
    frames(1);
    rater.rateAppShow();
    rater.btnRatingRemindMeLater();
    EXPECT_EQ(counter(), "15");
    EXPECT_TRUE(errors().empty());
}

TEST(RaterStore, EveryWriteIsSavedAtOnce) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gravemoor-rater-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Declared outside the inner block so that it outlives the host and its rater. A plain TEST
    // has no fixture to install the device or clear the launch mark, so both are done by hand here
    // and undone at the end.
    FakeDevice device;
    Rater::useDevice(&device);
    Rater::forgetLaunchCounted();
    CapturingLogSink sink;
    {
        HostOptions options;
        options.logSink = &sink;
        options.settingsFile = dir / "settings.db";
        Host host(std::move(options));
        Rater* rater = host.createObject("Rater")->addComponent<Rater>();
        host.frame(0.02);
        // Read back through a second handle while the game still runs: what a crash would leave.
        Log log;
        log.setSink(&sink);
        // Opens the file again on each call, so the value comes from disk and not from what the
        // running host holds in memory.
        const auto onDisk = [&] {
            return Settings::open(dir / "settings.db", log)->getString(Rater::kCounterKey);
        };
        EXPECT_EQ(onDisk(), "5");
        rater->btnRatingRemindMeLater();
        EXPECT_EQ(onDisk(), "15");
    }
    Rater::useDevice(nullptr);
    Rater::forgetLaunchCounted();
    // The host went away with the block above, so its settings file is no longer in use when the
    // directory is deleted.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gm::test
