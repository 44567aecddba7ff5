/*
 * Keeps the process-wide screen size, the queue of screenshot requests and a short memory of their
 * results. captureScreenshot queues a request, takeScreenshotRequests hands the queue over,
 * reportScreenshot records the outcome, and screenshotState looks through both lists by id.
 * Nothing here takes a lock, so calls from several threads need their own ordering.
 */
#include "host/render/Screen.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace gm {

namespace {
int gWidth = Screen::kHeadlessWidth;
int gHeight = Screen::kHeadlessHeight;
std::uint64_t gLastId = 0;
std::vector<ScreenshotRequest>& requests() {
    static std::vector<ScreenshotRequest> pending;
    return pending;
}
struct Result {
    std::uint64_t id;
    bool saved;
    std::string why;
};
std::deque<Result>& results() {  // the newest last, at most kRememberedResults
    static std::deque<Result> done;
    return done;
}
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

void Screen::setSize(int widthPixels, int heightPixels) {
    // One bad side rejects both, so the height stays at least 1 and aspect() never divides by
    // zero.
    if (widthPixels < 1 || heightPixels < 1) return;
    gWidth = widthPixels;
    gHeight = heightPixels;
}

std::uint64_t Screen::captureScreenshot(std::filesystem::path file) {
    requests().push_back({++gLastId, std::move(file)});
    return gLastId;
}

ScreenshotState Screen::screenshotState(std::uint64_t id, std::string* why) {
    for (const Result& r : results())
        if (r.id == id) {
            if (why) *why = r.why;
            return r.saved ? ScreenshotState::Saved : ScreenshotState::Failed;
        }
    const auto waiting = [id](const ScreenshotRequest& r) { return r.id == id; };
    if (std::ranges::any_of(requests(), waiting)) return ScreenshotState::Pending;
    return ScreenshotState::Unknown;
}

std::vector<ScreenshotRequest> Screen::takeScreenshotRequests() {
    return std::exchange(requests(), {});
}

void Screen::reportScreenshot(std::uint64_t id, bool saved, std::string why) {
    results().push_back({id, saved, std::move(why)});
    // The 65th report drops the oldest result, whose id then reads as Unknown.
    if (results().size() > kRememberedResults) results().pop_front();
}

}  // namespace gm
