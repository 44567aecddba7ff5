#include "host/render/Screen.h"

#include <utility>

namespace gm {

namespace {
int gWidth = Screen::kHeadlessWidth;
int gHeight = Screen::kHeadlessHeight;
std::vector<std::filesystem::path>& requests() {
    static std::vector<std::filesystem::path> pending;
    return pending;
}
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

void Screen::setSize(int widthPixels, int heightPixels) {
    if (widthPixels < 1 || heightPixels < 1) return;
    gWidth = widthPixels;
    gHeight = heightPixels;
}

void Screen::captureScreenshot(std::filesystem::path file) {
    requests().push_back(std::move(file));
}

std::vector<std::filesystem::path> Screen::takeScreenshotRequests() {
    return std::exchange(requests(), {});
}

}  // namespace gm
