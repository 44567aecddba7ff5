#include <memory>
#include <optional>
#include <string>

#include "FuzzTargets.h"
#include "host/core/Host.h"
#include "host/input/Bindings.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/store/Settings.h"

namespace gm::fuzz {

namespace {

void checkRefusal(bool accepted, const std::string& error, const char* what) {
    if (accepted) return;
    if (error.empty()) fail(std::string(what) + " refused without a reason");
    if (!oneLine(error)) fail(std::string(what) + " refused with more than one line: " + error);
}

}  // namespace

void inputScript(std::string_view data) {
    std::string_view stored = data, script = data;
    if (const std::size_t split = data.find("\n%%\n"); split != std::string_view::npos) {
        stored = data.substr(0, split);
        script = data.substr(split + 4);
    }

    std::string error;
    Bindings bindings = Bindings::defaults();
    checkRefusal(bindings.apply(stored, &error), error, "the bindings");

    // The stored value is read as the game starts; a bad one must not stop it.
    OneLineSink sink;
    HostOptions options;
    options.logSink = &sink;
    options.settings = Settings::inMemory();
    options.settings->setString("input.bindings", stored);
    Host host(std::move(options));
    Input input(host);

    error.clear();
    std::optional<InputScript> parsed = InputScript::parse(script, "fuzz.txt", &error);
    checkRefusal(parsed.has_value(), error, "the script");
    if (!parsed) return;
    input.playScript(std::move(*parsed));
    // Frames of growing length, so that late events play too; the axes and buttons are read as the
    // game reads them.
    double dt = 0.02;
    for (int frame = 0; frame < 12 && !input.scriptFinished(); ++frame, dt *= 4) {
        host.frame(dt);
        for (const char* axis : {"Horizontal", "Mouse X", "X360_Triggers"}) (void)input.getAxis(axis);
        for (const char* button : {"Fire1", "Jump"}) (void)input.getButtonDown(button);
    }
    host.shutdown();
}

}  // namespace gm::fuzz
