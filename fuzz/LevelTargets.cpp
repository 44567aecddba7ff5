#include <cmath>
#include <memory>
#include <string>

#include "FuzzTargets.h"
#include "host/audio/Audio.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/level/SceneManager.h"
#include "host/level/Template.h"
#include "host/nav/NavMesh.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/TextureLibrary.h"
#include "host/store/Settings.h"
#include "host/ui/UiSystem.h"

namespace gm::fuzz {

namespace {

// The game's own assets: templates placed by name load from there, and the sounds, fonts and textures
// a level may name are the game's. Parsed templates stay cached across inputs, as in a long game.
LevelLibrary& library() {
    static LevelLibrary* lib = [] {
        auto* l = new LevelLibrary(GRAVEMOOR_SOURCE_ASSETS);
        TextureLibrary::registerWith(*l);
        UiSystem::registerWith(*l);
        return l;
    }();
    return *lib;
}

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A refusal gives one line; an accepted file holds finite poses and a tree whose parents come first.
void checkRead(const Template* read, const std::string& error, const char* as) {
    if (!read) {
        if (error.empty()) fail(std::string("refused as a ") + as + " without a reason");
        if (!oneLine(error)) fail(std::string("refused as a ") + as + " with more than one line: " + error);
        return;
    }
    const auto& nodes = read->nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const level::PreparedObject& n = nodes[i];
        if (n.parent >= static_cast<int>(i)) fail("a child comes before its parent: " + n.name);
        const glm::quat& r = n.rotation;
        if (!finite(n.position) || !finite(n.scale) || !std::isfinite(r.w) || !finite({r.x, r.y, r.z}))
            fail(std::string("accepted as a ") + as + " with a pose that is not finite: " + n.name);
    }
}

}  // namespace

void levelParse(std::string_view input) {
    std::string error;
    const std::shared_ptr<const Template> scene = library().parseScene(input, "Fuzz.json", &error);
    checkRead(scene.get(), error, "scene");
    error.clear();
    const TemplateRef placed = library().parseTemplate(input, "Fuzz.json", &error);
    checkRead(placed.get(), error, "template");
}

void levelBuild(std::string_view text) {
    std::string error;
    std::shared_ptr<const Template> scene = library().parseScene(text, "Fuzz.json", &error);
    checkRead(scene.get(), error, "scene");
    TemplateRef placed;
    if (!scene) {
        error.clear();
        placed = library().parseTemplate(text, "Fuzz.json", &error);
        checkRead(placed.get(), error, "template");
        if (!placed) return;
    }

    // The game's systems in the game's order (app/main.cpp), less the window and the renderer.
    OneLineSink sink;
    HostOptions options;
    options.seed = 7;
    options.logSink = &sink;
    options.settings = Settings::inMemory();
    Host host(std::move(options));
    Input input(host);
    SceneManager scenes(host, library());
    PhysicsWorld physics(host);
    NavMesh navigation(host);
    AudioOptions audioOptions;
    audioOptions.headless = true;
    audioOptions.library = &library();
    Audio audio(host, std::move(audioOptions));
    UiSystem ui(host);

    if (scene) {
        Scene& level = host.createScene("Fuzz");
        host.setActiveScene(level);
        scene->instantiateInto(host, level);
    } else {
        placed->instantiateAll(host);
    }
    // A short frame, game-speed frames with fixed steps, and one long stall.
    for (double dt : {0.001, 0.02, 0.02, 0.1}) host.frame(dt);
    host.shutdown();
}

}  // namespace gm::fuzz
