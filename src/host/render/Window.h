#pragma once
// The desktop window with its OpenGL 3.3 core context (SDL2, functions loaded through libepoxy), or
// none at all: a headless window opens nothing, draws nothing and never fails, so the whole game runs
// without a display. The window keeps Screen's size current and takes the screenshots it was asked
// for (Screen::captureScreenshot) when the frame is presented, so they hold everything drawn.
//
// The frame loop, once the host's frame has drawn:
//     if (!window->pumpEvents()) break;   // the player closed the window
//     host.frame(dt);
//     window->present();

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace gm {

class Log;
class Settings;

// A window side the player may ask for, in pixels: smaller leaves no room for the HUD, larger than
// any screen made would only cost memory (the renderer keeps two frame buffers of the window's size).
inline constexpr int kMinWindowSide = 200;
inline constexpr int kMaxWindowSide = 8192;

struct WindowOptions {
    std::string title = "Gravemoor";
    int width = 1280;  // pixels, >= 1; the size of the desktop when fullscreen
    int height = 720;
    bool fullscreen = false;  // borderless on the whole desktop
    bool vsync = true;
    bool headless = false;
    Log* log = nullptr;  // screenshot lines; stderr when none
};

// The command line's window flags; each one given wins over the stored settings.
struct WindowOverrides {
    std::optional<int> width, height;  // pixels, kMinWindowSide..kMaxWindowSide
    std::optional<bool> fullscreen;
};

// Size and fullscreen of the game's window: from the overrides, else the stored settings, else the
// defaults of WindowOptions. The stored settings (integers):
//   "window.width", "window.height"   pixels, kMinWindowSide..kMaxWindowSide
//   "window.fullscreen"               1 fullscreen, 0 windowed
// A stored value the overrides do not replace and that is out of range, not 0 or 1, or text is left
// as it is and reads as the default; one error line names every such value and what opens instead.
WindowOptions chooseWindowOptions(const Settings& settings, const WindowOverrides& overrides, Log& log);

class Window {
public:
    // nullptr with *error set to one line saying why (no display, no OpenGL 3.3), never for headless.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return window_ == nullptr; }
    // Drawable size in pixels (Screen::width/height follow it).
    int width() const { return width_; }
    int height() const { return height_; }

    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // False (and unchanged) when the driver refuses, as some do for vsync.
    bool setVsync(bool vsync);
    void resize(int widthPixels, int heightPixels);

    // Handles window events and hands every event to the listener (input). False once the player
    // closed the window; headless always true.
    bool pumpEvents();
    void setEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }

    // Writes the requested screenshots, then shows the frame.
    void present();
    // The picture drawn so far this frame as a PNG (see PngFile.h). False with *error set when headless
    // or unwritable; nothing is left at `file` then.
    bool saveScreenshot(const std::filesystem::path& file, std::string* error) const;
    // How many screenshot requests present() has written so far.
    int screenshotsSaved() const { return screenshotsSaved_; }

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Log* log_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    int screenshotsSaved_ = 0;
    std::function<void(const SDL_Event&)> listener_;
};

}  // namespace gm
