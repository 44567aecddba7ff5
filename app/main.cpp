// gravemoor: the command line, the backends and the frame loop.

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

#include "LocalBoard.h"
#include "core/ReplayedState.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/core/HostStats.h"
#include "host/input/Input.h"
#include "host/input/Replay.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneDump.h"
#include "host/level/SceneManager.h"
#include "host/nav/NavMesh.h"
#include "host/net/Web.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/PngFile.h"
#include "host/render/Renderer.h"
#include "host/render/Screen.h"
#include "host/render/TextureLibrary.h"
#include "host/render/Window.h"
#include "host/store/Settings.h"
#include "host/ui/UiSystem.h"
#include "online/BoardSettings.h"

namespace {

volatile std::sig_atomic_t gStopRequested = 0;
// The first stop quits cleanly at the next frame (hooks run, settings saved); a second one, while a
// long load or teardown still runs, ends the program at once, as the player asked twice.
void onStopSignal(int signal) {
    gStopRequested = 1;
    std::signal(signal, SIG_DFL);
}

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<double> fixedDt;
    std::optional<std::uint64_t> statsEvery;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string logFile;
    std::string assetsDir;
    std::string scene;
    std::string sceneFile;
    std::string dumpFile;
    std::string screenshotFile;
    std::string inputScript;
    std::string logLevel = "info";
    std::string recordFile;
    std::string replayFile;
    std::optional<gm::Replay> replay;  // read from replayFile, whose start the options above follow
    std::string stateHashFile;
    gm::WindowOverrides window;
};

// The assets folder: --assets, else next to the program (build/gravemoor finds ../assets; an
// installed PREFIX/bin/gravemoor finds PREFIX/share/gravemoor/assets), else the source tree it was
// built from.
std::filesystem::path findAssets(const Options& options, const char* argv0) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    for (const fs::path& candidate : {exe.parent_path() / ".." / "assets", exe.parent_path() / "assets",
                                      exe.parent_path() / ".." / "share" / "gravemoor" / "assets"})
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

bool writeLine(const std::string& file, const std::string& line, std::string* error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    bool written = out && std::fputs((line + "\n").c_str(), out) >= 0;
    if (out && std::fclose(out) != 0) written = false;
    if (!written && error) *error = "cannot write \"" + file + "\"";
    return written;
}

int run(Options options, const char* argv0) {
    gm::StreamLogSink sink;
    sink.setShownOnTerminal(options.logLevel == "none"    ? gm::StreamLogSink::Shown::None
                            : options.logLevel == "error" ? gm::StreamLogSink::Shown::Errors
                                                          : gm::StreamLogSink::Shown::All);
    std::string error;
    if (!options.logFile.empty() && !sink.openFile(options.logFile, &error))
        return usageError("--log: " + error);
    // Checked before anything is played: a screenshot that cannot be saved is not worth the run.
    if (!options.screenshotFile.empty()) {
        if (!gm::canWritePngFile(options.screenshotFile, &error)) return usageError("--screenshot: " + error);
        if (options.headless) return usageError("--screenshot: there is no picture to save with --headless");
    }
    // The same for a recording and a hash.
    if (!options.recordFile.empty() && !gm::canWritePngFile(options.recordFile, &error))
        return usageError("--record: " + error);
    if (!options.stateHashFile.empty() && !gm::canWritePngFile(options.stateHashFile, &error))
        return usageError("--state-hash: " + error);

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? gm::defaultDataDir() : std::filesystem::path(options.dataDir);
    gm::HostOptions hostOptions;
    hostOptions.seed = options.seed;
    hostOptions.logSink = &sink;
    // A replay reads and changes only the settings it recorded, never the player's own store.
    if (options.replay) {
        hostOptions.settings = options.replay->storeOfSettings();
    } else {
        hostOptions.settingsFile = dataDir / "settings.db";
    }
    gm::Host host(std::move(hostOptions));
    std::optional<gm::Replay> record;
    if (!options.recordFile.empty()) {
        record.emplace();
        record->seed = options.seed;
        record->scene = options.scene;
        // Absolute, so the replay finds it from any folder (it plays the file as it is then).
        std::error_code ec;
        const std::filesystem::path level = std::filesystem::absolute(options.sceneFile, ec);
        record->sceneFile = options.sceneFile.empty() || ec ? options.sceneFile : level.string();
        record->keepSettings(host.settings(), game::kReplayedSettings);
    }

    // With no shared board set up, the game's own board: started when the level's board client first
    // asks, kept over level reloads, stopped after the requests of the quit are done.
    std::optional<gm::board::LocalBoard> ownBoard;
    bool ownBoardTried = false;
    game::board::BoardFlags& boardFlags = game::board::boardFlags();
    boardFlags.localBoard = [&]() -> std::optional<game::board::BoardAddress> {
        if (!ownBoardTried) {
            ownBoardTried = true;
            std::string why;
            ownBoard = gm::board::startLocalBoard((dataDir / "board.db").string(), why);
            if (ownBoard)
                host.log().info("The best-score board of this machine is at " + ownBoard->url);
            else
                host.log().error("The best-score board of this machine did not start: " + why);
        }
        if (!ownBoard) return std::nullopt;
        return game::board::BoardAddress{ownBoard->url, ownBoard->writeCode, ownBoard->readCode};
    };
    if (options.replay) boardFlags.localBoard = nullptr;  // its replies come when the network brings them
    struct ForgetOwnBoard {
        game::board::BoardFlags& flags;
        ~ForgetOwnBoard() { flags.localBoard = nullptr; }
    } forgetOwnBoard{boardFlags};

    gm::WindowOptions windowOptions;
    if (!options.headless)
        windowOptions = gm::chooseWindowOptions(host.settings(), options.window, host.log());
    windowOptions.headless = options.headless;
    windowOptions.log = &host.log();
    std::unique_ptr<gm::Window> window = gm::Window::open(windowOptions, &error);
    if (!window)
        return usageError("no display to open a window on (" + error +
                          "); run with --headless to play without one");
    // The picture a recorded window showed, so the interface lays out as the player saw it.
    if (options.replay)
        if (const auto size = options.replay->windowSize()) gm::Screen::setSize(size->first, size->second);

    // Systems run in the order they are made: input is taken first in the frame, then scene loads.
    gm::Input input(host);
    if (record) input.startRecording();  // first, so a window's size is recorded too
    if (options.replay) {
        input.replay(std::move(options.replay->events));
        input.onReplayedScreenSize([](int width, int height) { gm::Screen::setSize(width, height); });
    }
    if (!options.headless) input.attachWindow(window->sdlWindow());
    if (!options.inputScript.empty() && !input.playScript(options.inputScript, &error))
        return usageError("--input-script: " + error);

    gm::LevelLibrary library(findAssets(options, argv0));
    gm::SceneManager scenes(host, library);
    gm::PhysicsWorld physics(host);
    gm::NavMesh navigation(host);
    gm::AudioOptions audioOptions;
    audioOptions.headless = options.headless;
    audioOptions.library = &library;
    audioOptions.preloadSounds = true;  // no frame waits for a sound to be made
    gm::Audio audio(host, std::move(audioOptions));
    // Requests still running at quit get Web::kQuitFinishSeconds to end, then are cancelled when
    // it goes, within a quarter second more.
    gm::Web web;
    gm::Renderer renderer(host, *window);
    host.addSystem(&renderer);
    gm::TextureLibrary::registerWith(library);
    gm::UiSystem ui(host, window.get());  // after the renderer: the interface draws over the 3D picture
    gm::UiSystem::registerWith(library);
    if (!options.headless) window->setEventListener([&input](const SDL_Event& e) { input.handle(e); });

    if (!library.loadSceneList(&error)) return usageError("cannot start: " + error);
    // A stop asked for during the start-up skips the level load; the frame loop then quits at once.
    bool started = true;
    if (!gStopRequested) {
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
    }
    if (!started) return usageError("cannot start: " + error);

    using Clock = std::chrono::steady_clock;
    constexpr auto kFramePeriod = std::chrono::microseconds(16'667);  // pace real-time runs at 60 Hz
    constexpr double kLongestFrame = 0.1;  // a stall counts as one long frame, not a jump in time
    auto last = Clock::now();
    enum class Shot { None, Pending, Saved, Failed };
    Shot screenshot = options.screenshotFile.empty() ? Shot::None : Shot::Pending;
    for (std::uint64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (gStopRequested || host.quitRequested()) break;
        if (!window->pumpEvents()) break;
        double dt;
        if (options.replay) {
            dt = options.replay->frameLength(frame);
        } else if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            std::this_thread::sleep_until(last + kFramePeriod);
            const auto now = Clock::now();
            dt = std::min(kLongestFrame, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        if (record) record->addFrame(dt);
        const bool shoot = !options.screenshotFile.empty() && options.frames && frame + 1 == *options.frames;
        if (shoot) gm::Screen::captureScreenshot(options.screenshotFile);
        const int savedBefore = window->screenshotsSaved();
        host.frame(dt);
        // F11 switches between the window and the whole screen, and the choice is kept for next time.
        if (!options.headless && input.getKeyDown(gm::Key::F11)) {
            window->setFullscreen(!window->fullscreen());
            host.settings().setInt("window.fullscreen", window->fullscreen() ? 1 : 0);
            host.settings().save();
        }
        window->present();  // writes the screenshot, or one line saying why it could not
        if (options.statsEvery && (frame + 1) % *options.statsEvery == 0)
            host.log().info(gm::formatHostStats(gm::sampleHostStats(host)));
        if (shoot) {
            screenshot = window->screenshotsSaved() > savedBefore ? Shot::Saved : Shot::Failed;
        }
    }
    if (screenshot == Shot::Pending)
        host.log().error("screenshot not saved: the game stopped before frame " +
                         std::to_string(*options.frames));
    const bool dumped = options.dumpFile.empty() || gm::writeSceneDump(host, options.dumpFile, host.log());
    const std::string hash = gm::stateHashText(gm::stateHash(host, game::kUnhashedFields));
    bool kept = true;
    if (!options.stateHashFile.empty() && !writeLine(options.stateHashFile, hash, &error)) {
        host.log().error("--state-hash: " + error);
        kept = false;
    }
    if (record) {
        record->events = input.recording();
        record->stateHash = hash;
        if (!record->write(options.recordFile, &error)) {
            host.log().error("--record: " + error);
            kept = false;
        }
    }
    if (options.replay && hash != options.replay->stateHash) {
        host.log().error("replay: the state at the end is " + hash + ", not the recorded " +
                         options.replay->stateHash + ": the game played differently");
        kept = false;
    } else if (options.replay) {
        host.log().info("replay: the state at the end is the recorded one (" + hash + ")");
    }
    host.shutdown();
    web.finishRunning();  // the best score posted by the quit hooks may still reach the board
    if (ownBoard) ownBoard->server->stop();
    host.removeSystem(&renderer);
    // Status 1 when an asked-for output (dump, screenshot, recording, hash) was not written or a replay
    // ended elsewhere than its recording; 2 is for refusals at start.
    return dumped && kept && (screenshot == Shot::None || screenshot == Shot::Saved) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, before even the command line is read, so that a stop asked for while the game
    // starts up still ends in a clean quit.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    // A leaderboard server hanging up mid-request must fail that request, not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // An empty file or folder name is a mistake (an unset variable in a script), never "not given".
    const CLI::Validator named(
        [](const std::string& text) {
            return text.empty() ? std::string("expects a name, not \"\"") : std::string();
        },
        "", "named");
    Options options;
    CLI::App app{"Gravemoor: a wave-based zombie survival shooter."};
    app.set_version_flag("--version", "gravemoor " GRAVEMOOR_VERSION);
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
    app.add_option("--stats-every", options.statsEvery,
                   "Log the live object, sequence and delayed-call counts and the memory in use every N "
                   "frames (soak runs)")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1'000'000'000}).description(""));
    app.add_option("--seed", options.seed, "Seed of the game's chance source");
    app.add_option("--data-dir", options.dataDir,
                   "Folder for stored settings (default: the user's data folder)")
        ->check(named);
    app.add_option("--log", options.logFile, "Also write log lines to this file")->check(named);
    app.add_option("--log-level", options.logLevel,
                   "Lines shown on the terminal: info (all), error (errors only) or none; the --log file "
                   "gets all")
        ->check(CLI::IsMember({"info", "error", "none"}));
    app.add_option("--assets", options.assetsDir,
                   "Folder of the game's assets (default: found next to the program)")
        ->check(named);
    auto* scene =
        app.add_option("--scene", options.scene, "Start in this scene of the scene list")->check(named);
    app.add_option("--scene-file", options.sceneFile, "Start in the level of this file")
        ->excludes(scene)
        ->check(named);
    // Where the best-score board is; each flag wins over the stored setting or the codes file in the
    // data folder (online/BoardSettings.h). The validators never quote a code back.
    game::board::BoardFlags& board = game::board::boardFlags();
    app.add_option("--board", board.url, "Base address of the best-score board (http://host:port/)")
        ->check(CLI::Validator([](std::string& url) { return game::board::checkBaseUrl(url); }, "URL",
                               "board address"));
    const CLI::Validator code([](std::string& text) { return game::board::checkCode(text); }, "CODE",
                              "board code");
    app.add_option("--board-write-code", board.writeCode, "The board's write code (adds and deletes)")
        ->check(code);
    app.add_option("--board-read-code", board.readCode, "The board's read code (lists)")->check(code);
    app.add_option("--dump", options.dumpFile, "At exit, write a JSON snapshot of the scene to this file")
        ->check(named);
    auto* frames = app.get_option("--frames");
    app.add_option("--screenshot", options.screenshotFile, "Save the last frame as a PNG (needs --frames)")
        ->needs(frames)
        ->check(named);
    auto* script =
        app.add_option("--input-script", options.inputScript, "Play timed input events from this file")
            ->check(named);
    auto* record =
        app.add_option("--record", options.recordFile,
                       "At exit, write the seed, settings, frame lengths and input of the run to this file")
            ->check(named);
    app.add_option("--replay", options.replayFile,
                   "Play a recorded run again, headless; status 1 when it ends in another state")
        ->excludes(script, record, app.get_option("--seed"), app.get_option("--fixed-dt"), frames, scene,
                   app.get_option("--scene-file"), app.get_option("--board"))
        ->check(named);
    app.add_option("--state-hash", options.stateHashFile,
                   "At exit, write the hash of the game's state to this file")
        ->check(named);
    const std::string sides = std::to_string(gm::kMinWindowSide) + ".." + std::to_string(gm::kMaxWindowSide);
    const gm::WindowOptions defaults;
    app.add_option(
           "--width", options.window.width,
           "Window width, " + sides + " (default: as stored, else " + std::to_string(defaults.width) + ")")
        ->type_name("PIXELS")
        ->check(CLI::Range(gm::kMinWindowSide, gm::kMaxWindowSide).description(""));
    app.add_option(
           "--height", options.window.height,
           "Window height, " + sides + " (default: as stored, else " + std::to_string(defaults.height) + ")")
        ->type_name("PIXELS")
        ->check(CLI::Range(gm::kMinWindowSide, gm::kMaxWindowSide).description(""));
    auto* fullscreen = app.add_flag_callback(
        "--fullscreen", [&options] { options.window.fullscreen = true; },
        "Fill the screen (default: as stored, else windowed)");
    app.add_flag_callback(
           "--windowed", [&options] { options.window.fullscreen = false; },
           "Open in a window, whatever is stored")
        ->excludes(fullscreen);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }
    if (!options.replayFile.empty()) {
        std::string error;
        options.replay = gm::Replay::read(options.replayFile, &error);
        if (!options.replay) return usageError("--replay: " + error);
        options.headless = true;
        options.seed = options.replay->seed;
        options.scene = options.replay->scene;
        options.sceneFile = options.replay->sceneFile;
        options.frames = options.replay->frameCount();
    }
    return run(std::move(options), argv[0]);
}
