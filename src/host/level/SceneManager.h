#pragma once
// Loads and unloads scenes from level data, by name or by build index (the scene's place in
// assets/scenes/index.json), in single mode (replaces every loaded scene) or additive mode (adds one).
//
// Like players expect from engines, a load or unload asked for during a frame (or between frames)
// happens at the start of the next frame, in the host's "scene loads that became ready" step, before
// the start pass: the new scene's objects start and update in that same frame. A single-mode load
// first disables and destroys every object of the scenes it replaces (their disable and destroy hooks
// run), then creates the new scene, makes it the active scene and copies the level into it, so that
// what an old component stored when disabled is there for the new one's creation hooks. Objects kept
// across loads (the host's kept scene) outlive every load. Loading a level that is already loaded
// creates every object afresh; handles to the old ones read empty.
//
// A scene file that the level library refuses changes nothing: one error line in the host log, and
// the request reports failure. Levels are read and checked whole, on the game thread.
//
// The manager owns nothing but the loads in flight; scenes and objects belong to the host, parsed files
// to the library. Requests pending at the same frame start run in the order asked, unloads before loads.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Host.h"
#include "host/level/LevelLibrary.h"

namespace gm {

enum class LoadMode { Single, Additive };

// An asynchronous scene load or unload, shared between the scene manager and whoever waits for it:
//     auto op = SceneManager::current()->loadSceneAsync("BigScene");
//     op->allowSceneActivation = false;
//     // A named condition: GCC 12 destroys a capturing lambda written inside co_await twice.
//     auto done = [op] { return op->isDone(); };
//     co_await gm::until(done);
class SceneLoad {
public:
    // Whether a load may complete once its level is read and checked. While false, the load waits at
    // progress 0.9; set it true and the next frame start completes it. Unloads ignore it.
    bool allowSceneActivation = true;

    // 0 while waiting to start, 0.9 exactly once the level is read and checked and the load waits for
    // activation, 1 once done. A failed request stays where it stopped.
    float progress() const { return progress_; }
    // True once the request is over: completed, or failed.
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }  // the error line of a failed request

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

class SceneManager final : public HostSystem {
public:
    // Registers with the host as a system. The scene list should be read (LevelLibrary::loadSceneList)
    // before loading by build index. Both must outlive the manager.
    SceneManager(Host& host, LevelLibrary& library);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The live scene manager, for components (they have no other way to reach it): the game runs one
    // host with one manager. nullptr while there is none, e.g. in host tests that do not make one.
    static SceneManager* current() { return current_; }

    // Reads and checks the level at once and loads it at the start of the next frame. False (one
    // error line) when the level is refused or no scene has that build index; nothing changes then.
    bool loadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single);

    // Loads at once, without waiting for a frame: the executable's start scene. False on refusal, with
    // the error line handed back in *error when given (the caller reports it), else written to the log.
    bool loadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single, std::string* error = nullptr);
    bool loadSceneNow(int buildIndex, LoadMode mode = LoadMode::Single, std::string* error = nullptr);
    // The same for a scene file outside the scene list (a level under work); single mode, the scene
    // named after the file.
    bool loadSceneFileNow(const std::filesystem::path& file, std::string* error = nullptr);

    // Reads and checks the level at the next frame start, then completes in that frame start when
    // activation is allowed, or in the first frame start after it is allowed. A refused level fails
    // the handle (done, with the error line, which is also in the host log).
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);

    // Destroys the loaded scene's objects (hooks running) at the next frame start; the handle is done
    // then. Asking again before that returns the same handle. A scene that is not loaded fails the
    // handle at once (one error line). When the active scene goes, the first other loaded scene
    // becomes active.
    std::shared_ptr<SceneLoad> unloadSceneAsync(std::string_view name);

    const std::string& activeSceneName() const { return host_.activeScene().name; }
    // Loaded scenes, without the kept scene of objects that survive loads.
    int sceneCount() const;
    bool isLoaded(std::string_view name) const { return host_.findScene(name) != nullptr; }

    // Releases parsed level files that nothing holds any more (loads in flight hold theirs).
    void unloadUnusedAssets() { library_.releaseUnused(); }

    void beginFrame() override;

private:
    struct PendingLoad {
        std::string name;
        LoadMode mode;
        std::shared_ptr<const Template> level;  // null until read and checked
        std::shared_ptr<SceneLoad> op;          // null for a plain loadScene
    };
    struct PendingUnload {
        Scene* scene;  // null once the scene went some other way
        std::shared_ptr<SceneLoad> op;
    };

    // Null (or empty) with the refusal in `why`; nothing is logged here.
    std::string nameAt(int buildIndex, std::string& why) const;
    std::shared_ptr<const Template> read(std::string_view name, std::string& why);
    bool loadNow(std::shared_ptr<const Template> level, const std::string& name, LoadMode mode);
    void fail(SceneLoad& op, const std::string& why);  // done, failed, and one error line
    void activate(const Template& level, const std::string& name, LoadMode mode);
    void removeScene(Scene& scene);
    void runUnloads();
    void runLoads();

    static inline SceneManager* current_ = nullptr;

    Host& host_;
    LevelLibrary& library_;
    std::vector<PendingUnload> unloads_;
    std::vector<PendingLoad> loads_;
    bool changing_ = false;  // scenes are being swapped: objects' hooks are running
};

}  // namespace gm
