#pragma once
// The screen the game draws to: its size in pixels and screenshot requests. Process-wide, like the
// display itself. The window keeps the size current; without a window (headless) it stays at
// kHeadlessWidth x kHeadlessHeight, so screen conversions and layouts behave as on a desktop.
//
// Screen coordinates are pixels from the bottom-left corner, x to the right and y up.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gm {

struct ScreenshotRequest {
    std::uint64_t id = 0;
    std::filesystem::path file;
};

// Unknown: no such request, or one too old to be remembered (Screen::kRememberedResults).
enum class ScreenshotState : std::uint8_t { Unknown, Pending, Saved, Failed };

class Screen {
public:
    static constexpr int kHeadlessWidth = 1280;
    static constexpr int kHeadlessHeight = 720;

    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // Sizes below one pixel are ignored (a minimised window reports 0 x 0).
    static void setSize(int widthPixels, int heightPixels);

    static constexpr std::size_t kRememberedResults = 64;

    // Saves the whole screen, the interface included, as a PNG file when the frame is presented.
    // Headless there is no picture: the window writes an error line instead. Returns the request's
    // number (from 1 up), by which screenshotState() tells how it went once the frame was presented.
    static std::uint64_t captureScreenshot(std::filesystem::path file);
    // Pending until the window has tried; then Saved, or Failed with the reason in *why.
    static ScreenshotState screenshotState(std::uint64_t id, std::string* why = nullptr);
    // For the window: the requests since the last call, oldest first, and what became of each.
    static std::vector<ScreenshotRequest> takeScreenshotRequests();
    static void reportScreenshot(std::uint64_t id, bool saved, std::string why);
};

}  // namespace gm
