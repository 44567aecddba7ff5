// gravemoor: the command line, the backends and the frame loop.

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "host/core/Host.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneDump.h"
#include "host/level/SceneManager.h"
#include "host/store/Settings.h"

namespace {

volatile std::sig_atomic_t gStopRequested = 0;
void onStopSignal(int) { gStopRequested = 1; }

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<double> fixedDt;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string logFile;
    std::string assetsDir;
    std::string scene;
    std::string sceneFile;
    std::string dumpFile;
};

// The assets folder: --assets, else next to the program (build/gravemoor finds ../assets), else the
// source tree it was built from.
std::filesystem::path findAssets(const Options& options, const char* argv0) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (const fs::path& candidate : {exe.parent_path() / ".." / "assets", exe.parent_path() / "assets"})
        if (fs::exists(candidate / "scenes" / "index.json", ec)) return candidate.lexically_normal();
    return GRAVEMOOR_SOURCE_ASSETS;
}

// Usage problems end the program with one line and status 2.
int usageError(const std::string& problem) {
    std::string line = problem;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::fprintf(stderr, "gravemoor: %s\n", line.c_str());
    return 2;
}

// The desktop window. Drawing arrives with the renderer; until then the window shows the game's
// night-sky colour and answers the close button.
class Window {
public:
    static std::optional<std::string> open(Window& out) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const bool chosen = driver && *driver;
        // Without a display SDL would fall back to drawing off screen, which no player can see.
        if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::string(SDL_GetError());
        const std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!chosen && (current == "offscreen" || current == "dummy")) {
            SDL_Quit();
            return "only the " + current + " video driver is available";
        }
        out.window_ = SDL_CreateWindow("Gravemoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                       SDL_WINDOW_RESIZABLE);
        if (!out.window_) {
            std::string why = SDL_GetError();
            SDL_Quit();
            return why;
        }
        return std::nullopt;
    }
    ~Window() {
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_Quit();
        }
    }
    // False once the player closed the window.
    bool pumpEvents() {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        return open;
    }
    void present() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 14, 18, 30));
        SDL_UpdateWindowSurface(window_);
    }

private:
    SDL_Window* window_ = nullptr;
};

int run(const Options& options, const char* argv0) {
    gm::StreamLogSink sink;
    if (!options.logFile.empty() && !sink.openFile(options.logFile))
        return usageError("--log: cannot write to " + options.logFile);

    Window window;
    if (!options.headless) {
        if (auto failure = Window::open(window))
            return usageError("no display to open a window on (" + *failure +
                              "); run with --headless to play without one");
    }

    const std::filesystem::path dataDir = options.dataDir.empty() ? gm::defaultDataDir() : std::filesystem::path(options.dataDir);
    gm::HostOptions hostOptions;
    hostOptions.seed = options.seed;
    hostOptions.logSink = &sink;
    hostOptions.settingsFile = dataDir / "settings.db";
    gm::Host host(std::move(hostOptions));

    gm::LevelLibrary library(findAssets(options, argv0));
    gm::SceneManager scenes(host, library);
    std::string error;
    if (!library.loadSceneList(&error)) return usageError("cannot start: " + error);
    bool started;
    if (!options.sceneFile.empty()) {
        started = scenes.loadSceneFileNow(options.sceneFile, &error);
    } else if (!options.scene.empty()) {
        if (library.buildIndexOf(options.scene) < 0)
            return usageError("--scene: \"" + options.scene + "\" is not in the scene list");
        started = scenes.loadSceneNow(options.scene, gm::LoadMode::Single, &error);
    } else if (library.sceneList().empty()) {
        return usageError("cannot start: the scene list is empty");
    } else {
        started = scenes.loadSceneNow(0, gm::LoadMode::Single, &error);
    }
    if (!started) return usageError("cannot start: " + error);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    using Clock = std::chrono::steady_clock;
    constexpr auto kFramePeriod = std::chrono::microseconds(16'667);  // pace real-time runs at 60 Hz
    constexpr double kLongestFrame = 0.1;  // a stall counts as one long frame, not a jump in time
    auto last = Clock::now();
    for (std::uint64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (gStopRequested || host.quitRequested()) break;
        if (!options.headless && !window.pumpEvents()) break;
        double dt;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            std::this_thread::sleep_until(last + kFramePeriod);
            const auto now = Clock::now();
            dt = std::min(kLongestFrame, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        host.frame(dt);
        if (!options.headless) window.present();
    }
    const bool dumped = options.dumpFile.empty() || gm::writeSceneDump(host, options.dumpFile, host.log());
    host.shutdown();
    return dumped ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Gravemoor: a wave-based zombie survival shooter."};
    app.add_flag("--headless", options.headless, "Run without a window or an audio device");
    app.add_option("--frames", options.frames, "Stop after N frames (otherwise run until quit)")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                const bool digits = !text.empty() && text.size() <= 18 &&
                                    text.find_first_not_of("0123456789") == std::string::npos;
                return digits && text.find_first_not_of('0') != std::string::npos
                           ? std::string()
                           : "expects a whole number of frames from 1 to 10^18, not \"" + text + "\"";
            },
            "N", "frame count"));
    app.add_option("--fixed-dt", options.fixedDt, "Give every frame this length in seconds (replays)")
        ->check(CLI::Validator(
            [](const std::string& text) -> std::string {
                char* end = nullptr;
                const double v = std::strtod(text.c_str(), &end);
                return end && *end == '\0' && v >= 0.0001 && v <= 1.0
                           ? std::string()
                           : "expects seconds from 0.0001 to 1, not \"" + text + "\"";
            },
            "S", "frame length"));
    app.add_option("--seed", options.seed, "Seed of the game's chance source");
    app.add_option("--data-dir", options.dataDir, "Folder for stored settings (default: the user's data folder)");
    app.add_option("--log", options.logFile, "Also write log lines to this file");
    app.add_option("--assets", options.assetsDir, "Folder of the game's assets (default: found next to the program)");
    auto* scene = app.add_option("--scene", options.scene, "Start in this scene of the scene list");
    app.add_option("--scene-file", options.sceneFile, "Start in the level of this file")->excludes(scene);
    app.add_option("--dump", options.dumpFile, "At exit, write a JSON snapshot of the scene to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }
    return run(options, argv[0]);
}
