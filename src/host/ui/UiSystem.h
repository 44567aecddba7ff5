#pragma once
// The interface layer: pointer events for the widgets, drawing of widgets, world texts and the
// immediate-mode GUI pass. One at a time; UiSystem::current() while it lives.
//
// Set-up, after the input system and after the renderer was added (systems run in the order they
// are added, and the interface reads the frame's input and draws over the 3D picture):
//     gm::UiSystem ui(host, window.get());    // adds itself to the host's systems
//     gm::UiSystem::registerWith(library);   // the font names level data may use
// and the window's event listener also hands events to ui.handle(e) (typed text for input fields).
//
// In the frame:
//   beginFrame  pointer events from Input::current(): the mouse (left button) and every touch are
//               separate pointers; see Widget for enter, exit, down, drag and up
//   render      widgets of enabled canvases and world texts, into ImGui's draw lists; then the GUI
//               pass begins (the host runs the components' onGui hooks right after)
//   endFrame    the GUI pass's labels on top, and everything is drawn with OpenGL
//
// Without a window, or with a headless one, layout, hit testing, events and the GUI pass's layout
// all work the same (they are arithmetic on the font's metrics); nothing is drawn.
//
// Fonts: DejaVu Sans from Debian's fonts-dejavu-core, rasterised at several sizes so text is crisp
// at any scale; ImGui's built-in font when the file is missing (one info line).

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Host.h"
#include "host/ui/GuiPass.h"

union SDL_Event;

namespace gm {

class LevelLibrary;
class Widget;
class Window;

class UiSystem final : public HostSystem {
public:
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFontName = "DejaVuSans";

    // window: nullptr or a headless window draws nothing.
    explicit UiSystem(Host& host, Window* window = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* current() { return current_; }
    static void registerWith(LevelLibrary& library);

    // Typed text, Backspace and Return for the focused input field. True when the event was used.
    bool handle(const SDL_Event& event);

    // The topmost object whose shown widgets take the pointer at `screenPoint` (pixels, bottom-left).
    SceneObject* objectAt(glm::vec2 screenPoint) const;
    // The labels of the last GUI pass, in the order drawn.
    const std::vector<GuiLabel>& guiLabels() const { return gui_.labels(); }
    GuiPass& gui() { return gui_; }
    // Size in pixels of text at a font size in pixels, as it is drawn (lines split at '\n').
    glm::vec2 measureText(std::string_view text, float fontSize) const;
    bool drawing() const;

    void beginFrame() override;
    void render() override;
    void endFrame() override;

private:
    struct Pointer {
        std::vector<ObjectRef> hoverPath;  // the hit object and its ancestors to the canvas
        ObjectRef pressed;
        glm::vec2 position{0};
    };
    struct Backend;
    class Painter;

    // One pointer's frame. present: it still hovers afterwards (false for a finger that lifted);
    // cancelled: a release that must not count as a click.
    void dispatch(const std::vector<Ref<Widget>>& targets, std::int64_t id, glm::vec2 position,
                  glm::vec2 delta, bool down, bool up, bool present, bool cancelled);
    // The topmost of `widgets` (in draw order) that takes the pointer at the point.
    static SceneObject* hitTest(const std::vector<Ref<Widget>>& widgets, glm::vec2 screenPoint);
    std::vector<Widget*> shownWidgetsInDrawOrder() const;
    void focus(SceneObject* object);

    static inline UiSystem* current_ = nullptr;

    Host& host_;
    std::unique_ptr<Backend> backend_;  // the ImGui context and fonts; GL objects when drawing
    GuiPass gui_;
    std::unordered_map<std::int64_t, Pointer> pointers_;
    ObjectRef focused_;
};

}  // namespace gm
