#pragma once
// The interface layer: pointer events for the widgets, drawing of widgets, world texts and the
// immediate-mode GUI pass. One at a time; UiSystem::current() while it lives.
//
// Set-up, after the input system and after the renderer was added (systems run in the order they
// are added, and the interface reads the frame's input and draws over the 3D picture):
//     gm::UiSystem ui(host, window.get());    // adds itself to the host's systems
//     gm::UiSystem::registerWith(library);   // the font names level data may use
//
// In the frame:
//   beginFrame  pointer events from Input::current(): the mouse (left button) and every touch are
//               separate pointers; see Widget for enter, exit, down, drag and up. A press that a
//               widget takes is claimed (Input::claim), so a click on a button never fires the gun.
//               While the cursor is locked the mouse reaches no widget (fingers still do); a modal
//               canvas keeps pointers from the canvases below it (Canvas).
//               Then the focus of the topmost menu canvas (Canvas "menu"): "Navigate X" / "Navigate
//               Y" (arrows, d-pad, left stick) move it to the nearest control that way, or step a
//               focused Slider left and right; "Submit" presses the focused Button; "Cancel" presses
//               the menu's Button marked "cancel". Each press the menu uses is claimed, so the
//               Escape that closes a sub-screen does not also pause, and the Space that presses a
//               button does not jump. While an input field is edited, the keys are its alone.
//               Last, the object under the pointer hears "OnMouseOver" (PointerOver.h).
//   render      widgets of enabled canvases and world texts, into ImGui's draw lists, and an
//               outline round the focused control once a key or pad was pressed in the menu (a
//               pointer press hides it again); then the GUI pass begins (the host runs the
//               components' onGui hooks right after)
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
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Host.h"
#include "host/ui/Canvas.h"
#include "host/ui/GuiPass.h"

union SDL_Event;

namespace gm {

class Input;
enum class InputDevice : std::uint8_t;
class LevelLibrary;
class Text3D;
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

    // The topmost object whose shown widgets take the pointer at `screenPoint` (pixels, bottom-left).
    SceneObject* objectAt(glm::vec2 screenPoint) const;
    // The control of the topmost menu canvas that has the keyboard and gamepad focus; nullptr while
    // no menu canvas shows a selectable control.
    Widget* focusedControl() const;
    // The focus outline is drawn.
    bool focusHighlighted() const;
    // The widgets that show, in the order they are drawn (later ones on top): by their canvases'
    // sortOrder, then in scene order.
    std::vector<Widget*> shownWidgets() const;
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
    // The registered widgets that show, in draw order, into `out`.
    void shownWidgetsInDrawOrder(std::vector<Widget*>& out) const;
    // Of the shown widgets, those a pointer can reach: none below the topmost modal canvas in use.
    static void pointerTargets(const std::vector<Widget*>& shown, std::vector<Ref<Widget>>& out);
    void focus(SceneObject* object);
    // A focusOnShow field on the topmost modal canvas in use takes the keyboard (InputField.h) when
    // the keyboard and mouse are in use.
    void focusFieldsShown(const std::vector<Widget*>& shown, InputDevice device);
    // The focused field takes the frame's typed text, Backspace and Return; true while it is edited
    // (or its edit ended this frame), when every key of the frame is typing.
    bool editFocusedField(Input& input);
    bool editingText() const;
    void navigate(Input& input, const std::vector<Widget*>& shown);
    // In play, the "Use" button presses the topmost shown Button marked `use`.
    void pressUseControl(Input& input, const std::vector<Widget*>& shown);

    static inline UiSystem* current_ = nullptr;

    // Scene order without walking the scene: each object's places from its scene down (the scene's,
    // its root's among the roots, each child's among its siblings), compared as words are.
    class SceneOrder {
    public:
        struct Span {
            std::uint32_t begin, end;
        };
        void clear();
        Span add(const Host& host, const SceneObject& object);
        bool before(Span a, Span b) const;

    private:
        std::vector<std::uint32_t> places_;
        std::vector<const SceneObject*> chain_;
        // The place of each root met in this sort: a level's roots may be thousands of zombies.
        std::vector<std::pair<const SceneObject*, std::uint32_t>> rootPlaces_;
    };
    struct DrawKey {
        int sortOrder;
        SceneOrder::Span path;
        std::uint64_t made;
        Widget* widget;
    };
    // The frame's working lists, kept so that a frame allocates nothing once they have grown.
    mutable SceneOrder order_;
    mutable std::vector<DrawKey> keys_;
    std::vector<Widget*> shown_;
    std::vector<Ref<Widget>> targets_;
    std::vector<Ref<Widget>> noTargets_;
    std::vector<ObjectRef> path_, oldPath_;  // dispatch's, of the pointer being dispatched
    std::vector<std::pair<SceneOrder::Span, Text3D*>> worldTexts_;

    Host& host_;
    std::unique_ptr<Backend> backend_;  // the ImGui context and fonts; GL objects when drawing
    GuiPass gui_;
    std::unordered_map<std::int64_t, Pointer> pointers_;
    ObjectRef focused_;  // the input field that has the keyboard for typing

    // Menu focus.
    Ref<Canvas> menu_;                 // the menu canvas that had it last frame
    Ref<Widget> control_;              // its focused control
    std::optional<UiRect> controlAt_;  // where that control was last frame
    glm::ivec2 navigationHeld_{0};     // the direction held last frame, so a held key moves once
    bool highlight_ = false;
    bool keysInUse_ = false;  // the last press was a key or a pad's, not the pointer's
};

}  // namespace gm
