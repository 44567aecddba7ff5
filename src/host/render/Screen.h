#pragma once
// The screen the game draws to: its size in pixels and screenshot requests. Process-wide, like the
// display itself. The window keeps the size current; without a window (headless) it stays at
// kHeadlessWidth x kHeadlessHeight, so screen conversions and layouts behave as on a desktop.
//
// Screen coordinates are pixels from the bottom-left corner, x to the right and y up.

#include <filesystem>
#include <vector>

namespace gm {

class Screen {
public:
    static constexpr int kHeadlessWidth = 1280;
    static constexpr int kHeadlessHeight = 720;

    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // Sizes below one pixel are ignored (a minimised window reports 0 x 0).
    static void setSize(int widthPixels, int heightPixels);

    // Saves the whole screen, the interface included, as a PNG file when the frame is presented.
    // Headless there is no picture: the window writes an error line instead.
    static void captureScreenshot(std::filesystem::path file);
    // The requests since the last call, oldest first (for the window).
    static std::vector<std::filesystem::path> takeScreenshotRequests();
};

}  // namespace gm
