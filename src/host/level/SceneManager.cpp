/*
 * Queues scene loads and unloads and carries them out in beginFrame, unloads first. A plain load
 * reads its level when asked, so a refusal reaches the caller at once; an asynchronous one queues
 * just the name, and runLoads reads it later. Both end in activate, which the immediate loads
 * reach through loadNow without waiting for a frame. While changing_ is set, hooks are running
 * inside a swap, so new requests go into the queues instead of starting a second swap. Removals
 * made here go through removeScene, which keeps the unload queue from pointing at a scene that is
 * gone.
 */
#include "host/level/SceneManager.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <optional>

#include "host/level/LevelNames.h"

namespace gm {

SceneManager::SceneManager(Host& host, LevelLibrary& library) : host_(host), library_(library) {
    assert(!current_ && "one scene manager at a time: destroy the old one before making another");
    current_ = this;
    host_.addSystem(this);
}

SceneManager::~SceneManager() {
    host_.removeSystem(this);
    // A manager made while this one was alive has already taken current_ over, so only this
    // manager's own pointer is cleared.
    if (current_ == this) current_ = nullptr;
}

int SceneManager::sceneCount() const {
    const Scene* kept = &host_.keptScene();
    return static_cast<int>(std::count_if(host_.scenes().begin(), host_.scenes().end(),
                                          [&](const std::unique_ptr<Scene>& s) { return s.get() != kept; }));
}

// ---- requests --------------------------------------------------------------------------------

std::string SceneManager::nameAt(int buildIndex, std::string& why) const {
    // The empty string returned below doubles as the failure sign, which callers test with empty()
    // before they use the name.
    if (std::optional<std::string> name = library_.sceneNameAt(buildIndex)) return *name;
    why = "load scene: no scene has build index " + std::to_string(buildIndex);
    return {};
}

std::shared_ptr<const Template> SceneManager::read(std::string_view name, std::string& why) {
    // The library puts its bare reason in `why`; the next line wraps it with the scene name, so
    // callers can report it as it stands.
    std::shared_ptr<const Template> level = library_.scene(name, &why);
    if (!level) why = "load scene " + level::inQuotes(name) + ": " + why;
    return level;
}

bool SceneManager::loadScene(std::string_view name, LoadMode mode) {
    std::string why;
    std::shared_ptr<const Template> level = read(name, why);
    if (!level) {
        host_.log().error(why);
        return false;
    }
    // The queued entry holds a share of the level, so the parsed file stays alive until the load
    // has run. The null handle marks a load nobody waits for.
    loads_.push_back({std::string(name), mode, std::move(level), nullptr});
    return true;
}

bool SceneManager::loadScene(int buildIndex, LoadMode mode) {
    std::string why;
    const std::string name = nameAt(buildIndex, why);
    if (name.empty()) {
        host_.log().error(why);
        return false;
    }
    return loadScene(name, mode);
}

namespace {
bool refuse(Log& log, const std::string& why, std::string* error) {
    if (error) {
        *error = why;
    } else {
        log.error(why);
    }
    // The result is false on both paths, so a caller can report and return in one statement.
    return false;
}
}  // namespace

bool SceneManager::loadSceneNow(std::string_view name, LoadMode mode, std::string* error) {
    std::string why;
    std::shared_ptr<const Template> level = read(name, why);
    if (!level) return refuse(host_.log(), why, error);
    return loadNow(std::move(level), std::string(name), mode);
}

bool SceneManager::loadSceneNow(int buildIndex, LoadMode mode, std::string* error) {
    std::string why;
    const std::string name = nameAt(buildIndex, why);
    if (name.empty()) return refuse(host_.log(), why, error);
    return loadSceneNow(name, mode, error);
}

bool SceneManager::loadSceneFileNow(const std::filesystem::path& file, std::string* error) {
    std::string why;
    std::shared_ptr<const Template> level = library_.sceneFile(file, &why);
    if (!level) return refuse(host_.log(), "load scene file: " + why, error);
    const std::string name = level->name();
    return loadNow(std::move(level), name, LoadMode::Single);
}

bool SceneManager::loadNow(std::shared_ptr<const Template> level, const std::string& name, LoadMode mode) {
    if (changing_) {
        // A hook of an object being loaded or unloaded cannot swap scenes under that change.
        assert(!"loadSceneNow from a hook during a scene change: use loadScene");
        // With asserts compiled out, the load falls back to the queue: true then means it will run
        // at a coming frame start, not that the scene is there already.
        loads_.push_back({name, mode, std::move(level), nullptr});
        return true;
    }
    changing_ = true;
    // `level` is held by value, so the template outlives the hooks run here even if one of them
    // releases unused levels.
    activate(*level, name, mode);
    changing_ = false;
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<SceneLoad>();
    // A null level tells runLoads that the file is still to be read, so a wrong name shows up on
    // the handle at the next frame start and not here. Until then the caller can still clear
    // allowSceneActivation.
    loads_.push_back({std::string(name), mode, nullptr, op});
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex, LoadMode mode) {
    std::string why;
    const std::string name = nameAt(buildIndex, why);
    if (!name.empty()) return loadSceneAsync(name, mode);
    auto op = std::make_shared<SceneLoad>();
    fail(*op, why);
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::unloadSceneAsync(std::string_view name) {
    // Only scenes the host already has are found; one whose load is still queued counts as not
    // loaded.
    Scene* scene = host_.findScene(name);
    if (!scene) {
        auto op = std::make_shared<SceneLoad>();
        fail(*op, "unload scene " + level::inQuotes(name) + ": it is not loaded");
        return op;
    }
    for (const PendingUnload& u : unloads_)
        if (u.scene == scene) return u.op;
    unloads_.push_back({scene, std::make_shared<SceneLoad>()});
    return unloads_.back().op;
}

void SceneManager::fail(SceneLoad& op, const std::string& why) {
    host_.log().error(why);
    op.error_ = why;
    op.failed_ = true;
    op.done_ = true;
}

// ---- the frame start -------------------------------------------------------------------------

void SceneManager::beginFrame() {
    // With unloads first, unloading "A" and adding "A" again in the same frame removes the old
    // scene and then makes a fresh one.
    changing_ = true;
    runUnloads();
    runLoads();
    changing_ = false;
}

void SceneManager::runUnloads() {
    // By index: the hooks of a scene going away may ask for more unloads, which wait for the next
    // frame, and removeScene clears the entry of the scene it removes.
    const std::size_t due = unloads_.size();
    for (std::size_t i = 0; i < due; ++i) {
        if (Scene* scene = unloads_[i].scene) {
            // The scene may have left the host by another route since the request, so its pointer
            // is only compared with the live ones, and not followed until it is found among them.
            const bool stillThere =
                std::any_of(host_.scenes().begin(), host_.scenes().end(),
                            [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
            if (stillThere) removeScene(*scene);
        }
        // Looked up again by index after the removal, because a hook that asks for an unload can
        // grow the vector and move its entries.
        SceneLoad& op = *unloads_[i].op;
        op.progress_ = 1;
        op.done_ = true;
    }
    // Only the entries counted at the start go. With two due and one added by a hook, the third
    // stays for the next frame.
    unloads_.erase(unloads_.begin(), unloads_.begin() + static_cast<std::ptrdiff_t>(due));
}

void SceneManager::runLoads() {
    // Loads asked for by the hooks of the scenes made here wait for the next frame.
    std::vector<PendingLoad> due = std::move(loads_);
    loads_.clear();
    std::vector<PendingLoad> held;
    for (PendingLoad& load : due) {
        // Only loadSceneAsync queues a null level, and it also sets a handle, so `op` can be used
        // in this branch without a check.
        if (!load.level) {
            std::string why;
            load.level = read(load.name, why);
            if (!load.level) {
                fail(*load.op, why);
                continue;
            }
            load.op->progress_ = 0.9f;
        }
        // A held load keeps its level, so the next frame start skips the reading and only tests
        // the flag again. It does not block the loads queued behind it, which may finish first.
        if (load.op && !load.op->allowSceneActivation) {
            held.push_back(std::move(load));
            continue;
        }
        // Two single-mode loads due together both run: the first scene is built in full, hooks
        // included, and then replaced by the second.
        activate(*load.level, load.name, load.mode);
        if (load.op) {
            load.op->progress_ = 1;
            load.op->done_ = true;
        }
    }
    // Held loads go ahead of those the hooks have just queued, which keeps the order in which they
    // were asked for.
    held.insert(held.end(), std::make_move_iterator(loads_.begin()), std::make_move_iterator(loads_.end()));
    loads_ = std::move(held);
}

void SceneManager::activate(const Template& level, const std::string& name, LoadMode mode) {
    const int buildIndex = library_.buildIndexOf(name);
    if (mode == LoadMode::Additive) {
        level.instantiateInto(host_, host_.createScene(name, buildIndex));
        return;
    }
    // Gathered up front, because removing scenes changes the host's list and would upset a loop
    // running over it.
    std::vector<Scene*> replaced;
    for (const std::unique_ptr<Scene>& s : host_.scenes())
        if (s.get() != &host_.keptScene()) replaced.push_back(s.get());
    // Every old object is disabled and destroyed before the first new one exists. Each scene is the
    // active one while it goes, so what its hooks make (drops, effects) lands in it and goes too.
    for (Scene* s : replaced) {
        host_.setActiveScene(*s);
        host_.destroySceneObjects(*s);
    }
    // The new scene is active before its objects are made, so whatever their creation hooks make
    // lands in it rather than in a scene on its way out.
    Scene& scene = host_.createScene(name, buildIndex);
    host_.setActiveScene(scene);
    // The old scenes go only after the new one is active, so the active scene is not among those
    // removed.
    for (Scene* s : replaced) removeScene(*s);
    level.instantiateInto(host_, scene);
}

void SceneManager::removeScene(Scene& scene) {
    // The entry stays with a null scene instead of being erased: runUnloads may be walking the
    // list by index, and the waiting handle still has to be marked done.
    for (PendingUnload& u : unloads_)
        if (u.scene == &scene) u.scene = nullptr;
    host_.removeScene(scene);
}

}  // namespace gm
