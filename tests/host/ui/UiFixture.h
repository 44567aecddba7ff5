#pragma once
// A host with an input system and an interface system (no window), a canvas at a known reference
// resolution, and a recorder component whose methods the widgets' bindings call.

#include <optional>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/input/Input.h"
#include "host/input/InputScript.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace gm::test {

// What the bindings of the tests reached, in order: "Clicked", "Value 0.5", "Text abc", or the
// argument of Note.
class UiRecorder : public Component {
    GM_COMPONENT(UiRecorder)
public:
    std::vector<std::string> calls;
    void clicked() { calls.push_back("Clicked"); }
    void value(float v);
    void text(const std::string& s) { calls.push_back("Text " + s); }
    void note(const std::string& s) { calls.push_back(s); }
};

class UiFixture : public HostFixture {
protected:
    UiFixture() {
        Screen::setSize(800, 600);
        input_.emplace(host());
        input_->setScreenSize(800, 600);  // what a window of the screen's size would report
        ui_.emplace(host());
        SceneObject& root = make("Canvas");
        canvas_ = &add<Canvas>(root);
        canvas_->referenceResolution = {800, 600};
        recorder_ = &makeWith<UiRecorder>("Recorder");
    }
    ~UiFixture() override {
        ui_.reset();
        input_.reset();
        Screen::setSize(Screen::kHeadlessWidth, Screen::kHeadlessHeight);
    }

    // An object under `parent` (the canvas when null) with a rectangle pinned by its anchors.
    SceneObject& widgetObject(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                              glm::vec2 size, glm::vec2 offset = glm::vec2(0),
                              SceneObject* parent = nullptr) {
        SceneObject& o = make(name, parent ? parent : &canvas_->object());
        RectTransform& r = add<RectTransform>(o);
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.size = size;
        r.offset = offset;
        return o;
    }
    EventBinding bind(const char* method, ValueList argument = {}) {
        return {ObjectRef(&recorder_->object()), &UiRecorder::staticType(), Name(method), std::move(argument),
                0};
    }
    // Plays input-script lines (times relative to now, in seconds) over the next `seconds`.
    void play(const std::string& lines, double seconds = 0.2) {
        std::string error;
        std::string shifted;
        // Each line's leading time is taken from now.
        std::size_t start = 0;
        while (start < lines.size()) {
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            const std::string line = lines.substr(start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            const std::size_t space = line.find(' ');
            const double at = std::stod(line.substr(0, space)) + clock().unscaledTime();
            shifted += std::to_string(at) + line.substr(space) + "\n";
        }
        std::optional<InputScript> script = InputScript::parse(shifted, "ui.script", &error);
        ASSERT_TRUE(script) << error;
        input_->playScript(std::move(*script));
        step(seconds);
    }
    std::vector<std::string>& calls() { return recorder_->calls; }
    UiSystem& ui() { return *ui_; }

    std::optional<Input> input_;
    std::optional<UiSystem> ui_;
    Canvas* canvas_ = nullptr;
    UiRecorder* recorder_ = nullptr;
};

}  // namespace gm::test
