/*
 * Decides how the game window opens, then owns it for its lifetime. chooseWindowOptions settles
 * the size and fullscreen state, and Window::open turns them into an SDL window with an OpenGL 3.3
 * core context, or into a headless object with neither. Size changes reach Screen through
 * refreshSize, events come in through pumpEvents, and present() ends a frame by saving queued
 * screenshots and swapping buffers. A null window_ marks the headless case, which the methods
 * check before touching SDL or OpenGL.
 */
#include "host/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/core/Log.h"
#include "host/render/PngFile.h"
#include "host/render/Screen.h"
#include "host/store/Settings.h"

namespace gm {

namespace {

constexpr std::string_view kWidthKey = "window.width";
constexpr std::string_view kHeightKey = "window.height";
constexpr std::string_view kFullscreenKey = "window.fullscreen";

// The stored integer under `key`; nullopt when it holds text. Text reads as whichever default getInt
// is given, so only an integer reads the same under two defaults.
std::optional<std::int32_t> storedInt(const Settings& settings, std::string_view key) {
    const std::int32_t value = settings.getInt(key, 0);
    // Text gives 0 and then 1, which differ; a stored 800 gives 800 both times.
    if (value != settings.getInt(key, 1)) return std::nullopt;
    return value;
}

std::string shown(const Settings& settings, std::string_view key) {
    const std::optional<std::int32_t> value = storedInt(settings, key);
    return value ? std::to_string(*value) : "\"" + printable(settings.getString(key)) + "\"";
}

}  // namespace

// A command-line override wins over a stored setting, and a stored setting over the default in
// WindowOptions. Refused settings are gathered and logged as one line at the end, when the size
// that will really be used is known.
WindowOptions chooseWindowOptions(const Settings& settings, const WindowOverrides& overrides, Log& log) {
    WindowOptions options;
    std::string refused;  // "KEY = VALUE (why)", comma separated
    const auto refuse = [&](std::string_view key, const std::string& why) {
        if (!refused.empty()) refused += ", ";
        refused += "\"" + std::string(key) + "\" = " + shown(settings, key) + " (" + why + ")";
    };
    const auto chooseSide = [&](std::optional<int> given, std::string_view key, int& side) {
        if (given) {
            assert(*given >= kMinWindowSide && *given <= kMaxWindowSide &&
                   "check window flags against kMinWindowSide..kMaxWindowSide");
            // With asserts compiled out, an override outside the range is pulled to the nearest
            // limit.
            side = std::clamp(*given, kMinWindowSide, kMaxWindowSide);
        } else if (settings.hasKey(key)) {
            const std::optional<std::int32_t> stored = storedInt(settings, key);
            if (stored && *stored >= kMinWindowSide && *stored <= kMaxWindowSide) {
                side = *stored;
            } else {
                // side is left untouched here, so the default stays in force for this side while
                // the other may still come from the settings.
                refuse(key, "not " + std::to_string(kMinWindowSide) + ".." + std::to_string(kMaxWindowSide) +
                                " pixels");
            }
        }
    };
    chooseSide(overrides.width, kWidthKey, options.width);
    chooseSide(overrides.height, kHeightKey, options.height);
    if (overrides.fullscreen) {
        options.fullscreen = *overrides.fullscreen;
    } else if (settings.hasKey(kFullscreenKey)) {
        const std::optional<std::int32_t> stored = storedInt(settings, kFullscreenKey);
        // An empty optional equals neither 0 nor 1, so stored text opens windowed and is refused
        // below, just like a stored 2.
        options.fullscreen = stored == 1;
        if (stored != 0 && stored != 1) refuse(kFullscreenKey, "not 0 or 1");
    }
    if (!refused.empty())
        log.error("window: ignoring the stored " + refused + "; opening " + std::to_string(options.width) +
                  " x " + std::to_string(options.height) +
                  (options.fullscreen ? ", fullscreen" : ", windowed"));
    return options;
}

// On failure returns null with the reason in *error. The destructor does nothing while window_ is
// null, so each failing path after SDL_InitSubSystem has to shut the subsystems down itself.
std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    std::unique_ptr<Window> w(new Window());
    w->log_ = options.log;
    if (options.headless) {
        w->width_ = Screen::kHeadlessWidth;
        w->height_ = Screen::kHeadlessHeight;
        Screen::setSize(w->width_, w->height_);
        return w;
    }
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as unset. Naming a driver there skips both display checks,
    // so asking for "dummy" or "offscreen" outright is accepted.
    const bool chosen = driver && *driver;
    // Without a display SDL would fall back to drawing off screen, which no player can see.
    if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    const std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!chosen && (current == "offscreen" || current == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("only the " + current + " video driver is available");
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width > 0 ? options.width : 1280,
                                  options.height > 0 ? options.height : 720, flags);
    if (!w->window_) {
        // The message is copied before the clean-up, because further SDL calls may replace the
        // error text.
        std::string why = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        // Cleared so that the destructor, which runs when w goes out of scope, doesn't destroy the
        // window and quit the subsystems a second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    w->fullscreen_ = options.fullscreen;
    // Needs a current context, which SDL_GL_CreateContext has just provided. A refused swap
    // interval doesn't stop the window from opening.
    w->setVsync(options.vsync);
    // The drawable size in pixels can differ from the size asked for, on high-density displays or
    // in fullscreen.
    w->refreshSize();
    return w;
}

Window::~Window() {
    // Headless, or after a failed open, there is nothing to release. Otherwise the context goes
    // before the window it was made for.
    if (!window_) return;
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::refreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::setSize(width_, height_);
}

void Window::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == fullscreen_) return;
    // The flag follows only a successful switch, so after a failure the same request can be tried
    // again.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = fullscreen;
    refreshSize();
}

bool Window::setVsync(bool vsync) {
    if (!window_) return true;
    return SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0;
}

void Window::resize(int widthPixels, int heightPixels) {
    if (!window_ || widthPixels < 1 || heightPixels < 1) return;
    SDL_SetWindowSize(window_, widthPixels, heightPixels);
    refreshSize();
}

// Returns false once a quit event has been seen, but still drains the queue first. The listener
// gets every event, quit and resize included, and a resize reaches it after the new size is in
// place.
bool Window::pumpEvents() {
    if (!window_) return true;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
        if (listener_) listener_(e);
    }
    return open;
}

void Window::present() {
    // Runs before the swap, because the back buffer's contents are undefined afterwards. Taking
    // the requests empties the queue, so each is tried once and reported whether it succeeds or
    // not; headless, each one fails with a reason.
    for (const ScreenshotRequest& request : Screen::takeScreenshotRequests()) {
        const std::filesystem::path& file = request.file;
        std::string error;
        const bool saved = saveScreenshot(file, &error);
        Screen::reportScreenshot(request.id, saved, error);
        if (saved) ++screenshotsSaved_;
        const std::string line =
            saved ? "screenshot saved to " + file.string() : "screenshot not saved: " + error;
        if (log_) {
            saved ? log_->info(line) : log_->error(line);
        } else {
            std::fprintf(stderr, "%s: %s\n", saved ? "info" : "error", line.c_str());
        }
    }
    if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::saveScreenshot(const std::filesystem::path& file, std::string* error) const {
    if (!window_) {
        if (error) *error = "there is no picture without a window (headless)";
        return false;
    }
    const int w = width_, h = height_;
    // The sides are widened before multiplying, so the product isn't computed in int; 1280 x 720
    // takes 3,686,400 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Framebuffer 0 is the window itself; a pass may have left another one bound for reading.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the screen has no transparency
    // OpenGL reads rows from the bottom up.
    std::string why;
    if (writePngFile(file, w, h, pixels.data(), true, &why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace gm
