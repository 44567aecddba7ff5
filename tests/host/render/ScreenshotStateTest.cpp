// Screenshot requests are numbered and their outcome is kept for the game to read.

#include <gtest/gtest.h>

#include "host/render/Screen.h"

namespace gm {
namespace {

// Plays the window's part by hand: requests made with captureScreenshot are drained with
// takeScreenshotRequests and answered with reportScreenshot, after which screenshotState tells the
// outcome. The queue and the outcomes belong to Screen itself, not to an object made here, so the
// tests share them.
TEST(ScreenshotState, ARequestIsPendingUntilTheWindowReportsIt) {
    // Empties the queue, as a request left over from another test in the same process would break
    // the count of two below.
    Screen::takeScreenshotRequests();
    const std::uint64_t a = Screen::captureScreenshot("a.png");
    const std::uint64_t b = Screen::captureScreenshot("b.png");
    EXPECT_GT(b, a);
    EXPECT_EQ(Screen::screenshotState(a), ScreenshotState::Pending);
    const std::vector<ScreenshotRequest> taken = Screen::takeScreenshotRequests();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].id, a);
    EXPECT_EQ(taken[1].file, "b.png");
    Screen::reportScreenshot(a, true, "");
    Screen::reportScreenshot(b, false, "read-only folder");
    std::string why;
    EXPECT_EQ(Screen::screenshotState(a, &why), ScreenshotState::Saved);
    EXPECT_EQ(Screen::screenshotState(b, &why), ScreenshotState::Failed);
    EXPECT_EQ(why, "read-only folder");
    EXPECT_EQ(Screen::screenshotState(b + 1000), ScreenshotState::Unknown);
}

TEST(ScreenshotState, OnlyTheLatestOutcomesAreKept) {
    const std::uint64_t first = Screen::captureScreenshot("first.png");
    for (const ScreenshotRequest& r : Screen::takeScreenshotRequests())
        Screen::reportScreenshot(r.id, true, "");
    // The first outcome plus kRememberedResults newer ones is one more than is kept, so the oldest
    // must drop out.
    for (std::size_t i = 0; i < Screen::kRememberedResults; ++i) {
        const std::uint64_t id = Screen::captureScreenshot("more.png");
        Screen::takeScreenshotRequests();
        Screen::reportScreenshot(id, true, "");
    }
    EXPECT_EQ(Screen::screenshotState(first), ScreenshotState::Unknown);
}

}  // namespace
}  // namespace gm
