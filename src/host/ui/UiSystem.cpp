#include "host/ui/UiSystem.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>

#include "host/input/Input.h"
#include "host/level/LevelLibrary.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/render/TextureLibrary.h"
#include "host/render/Window.h"
#include "host/ui/Button.h"
#include "host/ui/InputField.h"
#include "host/ui/PointerOver.h"
#include "host/ui/Slider.h"
#include "host/ui/Text3D.h"
#include "host/ui/Widget.h"
#include "host/ui/WidgetRegistry.h"

namespace gm {
namespace {

constexpr std::int64_t kMousePointer = -1;  // the pointer id of the mouse; fingers have their own

// Rasterised sizes in pixels; text picks the smallest at least as large and scales it down by at
// most 1.5, which keeps edges sharp (only text above the largest size is scaled up).
constexpr float kFontSizes[] = {12, 18, 27, 40, 60, 90, 135};
constexpr glm::vec4 kGuiLabelColour{0.9f, 0.9f, 0.9f, 1};

ImU32 packColour(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

struct UiSystem::Backend {
    ImGuiContext* context = nullptr;
    std::vector<ImFont*> fonts;  // by kFontSizes, or the one built-in font
    bool gl = false;
    std::unordered_map<std::string, GLuint> textures;

    ImFont* fontFor(float size) const {
        for (ImFont* f : fonts)
            if (f->FontSize >= size) return f;
        return fonts.back();
    }
    GLuint texture(const std::string& name) {
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        GLuint id = 0;
        const int index = TextureLibrary::idOf(name);
        if (index != 0) {
            const TexturePixels pixels = TextureLibrary::paint(index);
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.rgba.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        textures.emplace(name, id);
        return id;
    }
};

// Widgets draw in screen pixels from the bottom-left; ImGui counts from the top-left.
class UiSystem::Painter final : public UiPainter {
public:
    Painter(Backend& backend, ImDrawList& list)
        : backend_(backend), list_(list), height_(static_cast<float>(Screen::height())) {}

    void fillRect(const UiRect& r, glm::vec4 colour) override {
        if (colour.a <= 0) return;
        list_.AddRectFilled(top(r.min.x, r.max.y), top(r.max.x, r.min.y), packColour(colour));
    }
    void image(const UiRect& r, std::string_view texture, glm::vec4 colour) override {
        const GLuint id = backend_.texture(std::string(texture));
        if (id == 0) return fillRect(r, colour);
        // Texture rows run from the bottom up.
        list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id)), top(r.min.x, r.max.y),
                       top(r.max.x, r.min.y), ImVec2(0, 1), ImVec2(1, 0), packColour(colour));
    }
    void text(const UiRect& r, std::string_view text, float size, glm::vec4 colour,
              TextAlignment alignment) override {
        if (colour.a <= 0 || text.empty()) return;
        ImFont* font = backend_.fontFor(size);
        const float scale = size / font->FontSize;
        const float wrap = std::max(1.0f, r.size().x);
        // Lines after wrapping, as [begin, end) byte ranges.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* lineEnd = std::find(p, end, '\n');
            const char* q = p;
            do {
                const char* cut = font->CalcWordWrapPositionA(scale, q, lineEnd, wrap);
                if (cut == q) cut = q + 1;  // a word wider than the box still advances
                lines.emplace_back(q, cut);
                q = cut;
                while (q < lineEnd && *q == ' ') ++q;
            } while (q < lineEnd);
            p = lineEnd + (lineEnd < end ? 1 : 0);
        }
        const int column = static_cast<int>(alignment) % 3;
        const int row = static_cast<int>(alignment) / 3;
        const float total = size * static_cast<float>(lines.size());
        const float boxTop = height_ - r.max.y;
        float y = row == 0   ? boxTop
                  : row == 1 ? boxTop + (r.size().y - total) / 2
                             : boxTop + r.size().y - total;
        const ImU32 c = packColour(colour);
        for (auto [b, e] : lines) {
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
            const float x = column == 0   ? r.min.x
                            : column == 1 ? r.min.x + (r.size().x - w) / 2
                                          : r.max.x - w;
            list_.AddText(font, size, ImVec2(x, y), c, b, e);
            y += size;
        }
    }

private:
    ImVec2 top(float x, float y) const { return ImVec2(x, height_ - y); }
    Backend& backend_;
    ImDrawList& list_;
    float height_;
};

UiSystem::UiSystem(Host& host, Window* window)
    : host_(host),
      backend_(std::make_unique<Backend>()),
      gui_(host.log(), [this](std::string_view text, float size) { return measureText(text, size); }) {
    assert(!current_ && "one UiSystem at a time: destroy the old one first");
    backend_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    std::error_code ec;
    if (std::filesystem::exists(kFontFile, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        for (float size : kFontSizes)
            backend_->fonts.push_back(io.Fonts->AddFontFromFileTTF(kFontFile, size, &config));
    }
    if (backend_->fonts.empty() ||
        std::find(backend_->fonts.begin(), backend_->fonts.end(), nullptr) != backend_->fonts.end()) {
        host.log().info(std::string("interface: ") + kFontFile + " is missing; using the built-in font");
        io.Fonts->Clear();
        backend_->fonts = {io.Fonts->AddFontDefault()};
    }
    io.Fonts->Build();  // metrics for layout, also headless
    if (window && !window->headless()) backend_->gl = ImGui_ImplOpenGL3_Init("#version 330 core");
    current_ = this;
    host_.addSystem(this);
}

UiSystem::~UiSystem() {
    host_.removeSystem(this);
    ImGui::SetCurrentContext(backend_->context);
    if (backend_->gl) {
        for (auto& [name, id] : backend_->textures)
            if (id) glDeleteTextures(1, &id);
        ImGui_ImplOpenGL3_Shutdown();
    }
    ImGui::DestroyContext(backend_->context);
    if (current_ == this) current_ = nullptr;
}

bool UiSystem::drawing() const {
    return backend_->gl;
}

void UiSystem::registerWith(LevelLibrary& library) {
    library.registerAsset("font", kFontName);
}

glm::vec2 UiSystem::measureText(std::string_view text, float fontSize) const {
    const ImVec2 s = backend_->fontFor(fontSize)->CalcTextSizeA(fontSize, FLT_MAX, 0, text.data(),
                                                                text.data() + text.size());
    return {s.x, std::max(s.y, fontSize)};
}

// ---- pointer events ----------------------------------------------------------------------------

void UiSystem::SceneOrder::clear() {
    places_.clear();
    rootPlaces_.clear();
}

UiSystem::SceneOrder::Span UiSystem::SceneOrder::add(const Host& host, const SceneObject& object) {
    chain_.clear();
    for (const SceneObject* o = &object; o; o = o->parent()) chain_.push_back(o);
    const SceneObject& root = *chain_.back();
    const Span span{static_cast<std::uint32_t>(places_.size()),
                    static_cast<std::uint32_t>(places_.size() + chain_.size() + 1)};
    const auto& scenes = host.scenes();
    places_.push_back(static_cast<std::uint32_t>(
        std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.get() == root.scene(); }) -
        scenes.begin()));
    auto known =
        std::find_if(rootPlaces_.begin(), rootPlaces_.end(), [&](const auto& r) { return r.first == &root; });
    if (known == rootPlaces_.end()) {
        const auto& roots = root.scene()->roots;
        const auto at =
            static_cast<std::uint32_t>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
        known = rootPlaces_.insert(rootPlaces_.end(), {&root, at});
    }
    places_.push_back(known->second);
    for (std::size_t i = chain_.size() - 1; i-- > 0;) {
        const SceneObject& parent = *chain_[i + 1];
        std::uint32_t place = 0;
        while (parent.child(place) != chain_[i]) ++place;
        places_.push_back(place);
    }
    return span;
}

bool UiSystem::SceneOrder::before(Span a, Span b) const {
    return std::lexicographical_compare(places_.begin() + a.begin, places_.begin() + a.end,
                                        places_.begin() + b.begin, places_.begin() + b.end);
}

void UiSystem::shownWidgetsInDrawOrder(std::vector<Widget*>& out) const {
    out.clear();
    keys_.clear();
    order_.clear();
    for (Widget* w : WidgetRegistry::of(host_).widgets)
        if (w->shown())
            keys_.push_back({w->canvas()->sortOrder, order_.add(host_, w->object()), w->made_, w});
    // By canvas order, then scene order; widgets of one object in the order they were added.
    std::sort(keys_.begin(), keys_.end(), [this](const DrawKey& a, const DrawKey& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        if (order_.before(a.path, b.path)) return true;
        if (order_.before(b.path, a.path)) return false;
        return a.made < b.made;
    });
    for (const DrawKey& k : keys_) out.push_back(k.widget);
}

std::vector<Widget*> UiSystem::shownWidgets() const {
    std::vector<Widget*> out;
    shownWidgetsInDrawOrder(out);
    return out;
}

void UiSystem::pointerTargets(const std::vector<Widget*>& shown, std::vector<Ref<Widget>>& out) {
    int floor = INT_MIN;
    for (const Widget* w : shown)
        if (w->canvas()->modal) floor = std::max(floor, w->canvas()->sortOrder);
    out.clear();
    for (Widget* w : shown)
        if (w->canvas()->sortOrder >= floor) out.emplace_back(w);
}

bool UiSystem::editFocusedField(Input& input) {
    InputField* field = focused_ ? focused_->getComponent<InputField>() : nullptr;
    if (!field || !field->focused()) return false;
    if (!input.typedText().empty()) field->typeText(input.typedText());
    if (input.getKeyDown(Key::Backspace)) field->backspace();
    if (input.getKeyDown(Key::Return)) field->endEdit();
    return true;
}

// Only for a keyboard: a pad or a finger has no keys to type with, and an edit would hold up the
// menu's own controls (the pad's A on the prompt's confirm button).
void UiSystem::focusFieldsShown(const std::vector<Widget*>& shown, InputDevice device) {
    int floor = INT_MIN;
    for (const Widget* w : shown)
        if (w->canvas()->modal) floor = std::max(floor, w->canvas()->sortOrder);
    for (Widget* w : shown) {
        auto* field = dynamic_cast<InputField*>(w);
        if (!field || w->canvas()->sortOrder < floor || !field->takeFocusOnShow()) continue;
        if (device != InputDevice::KeyboardMouse) return;
        focus(&field->object());
        field->beginEditSelected();
        return;
    }
}

SceneObject* UiSystem::objectAt(glm::vec2 screenPoint) const {
    // Lists of its own: game code may ask from inside a pointer's handler.
    std::vector<Widget*> shown;
    shownWidgetsInDrawOrder(shown);
    std::vector<Ref<Widget>> targets;
    pointerTargets(shown, targets);
    return hitTest(targets, screenPoint);
}

SceneObject* UiSystem::hitTest(const std::vector<Ref<Widget>>& widgets, glm::vec2 screenPoint) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        const Widget* w = it->get();  // an earlier pointer's handler may have destroyed or hidden it
        if (w && w->raycastTarget && w->shown() && w->rect().contains(screenPoint)) return &w->object();
    }
    return nullptr;
}

namespace {

// The object and its ancestors up to its canvas's object, nearest first.
void pathOf(SceneObject* hit, std::vector<ObjectRef>& path) {
    path.clear();
    if (!hit) return;
    const Canvas* canvas = Canvas::of(*hit);
    for (SceneObject* o = hit; o; o = o->parent()) {
        path.emplace_back(o);
        if (canvas && o == &canvas->object()) break;
    }
}

bool contains(const std::vector<ObjectRef>& path, const ObjectRef& o) {
    return std::find(path.begin(), path.end(), o) != path.end();
}

// Calls `f` on each enabled widget of the object; handlers may destroy anything, so each widget is
// looked up again before its turn.
template <class F>
void eachWidget(const ObjectRef& object, F&& f) {
    SceneObject* o = object.get();
    if (!o) return;
    std::vector<Ref<Widget>> widgets;
    for (Widget* w : o->getComponents<Widget>()) widgets.emplace_back(w);
    for (const Ref<Widget>& ref : widgets)
        if (Widget* w = ref.get(); w && w->isActiveAndEnabled()) f(*w);
}

}  // namespace

void UiSystem::focus(SceneObject* object) {
    if (focused_ == object) return;
    const ObjectRef old = focused_;
    focused_ = object && object->getComponent<InputField>() ? ObjectRef(object) : ObjectRef();
    eachWidget(old, [](Widget& w) { w.focusLost(); });
}

void UiSystem::dispatch(const std::vector<Ref<Widget>>& targets, std::int64_t id, glm::vec2 position,
                        glm::vec2 delta, bool down, bool up, bool present, bool cancelled) {
    Pointer& p = pointers_[id];
    p.position = position;
    const PointerEvent event{id, position, delta};
    // Lists kept from frame to frame: a pointer resting over the HUD allocates nothing.
    std::vector<ObjectRef>& path = path_;
    std::vector<ObjectRef>& oldPath = oldPath_;
    pathOf(hitTest(targets, position), path);

    // Leaving the objects no longer under the pointer, nearest first, then entering the new ones
    // from the outside in.
    oldPath.swap(p.hoverPath);
    p.hoverPath.assign(path.begin(), path.end());
    for (const ObjectRef& o : oldPath)
        if (!contains(path, o)) eachWidget(o, [&](Widget& w) { w.pointerExit(event); });
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!contains(oldPath, *it)) eachWidget(*it, [&](Widget& w) { w.pointerEnter(event); });

    if (down) {
        ObjectRef target;
        for (const ObjectRef& o : path) {
            bool takes = false;
            eachWidget(o, [&](Widget& w) { takes = takes || w.wantsPress(); });
            if (takes) {
                target = o;
                break;
            }
        }
        focus(target.get());
        p.pressed = target;
        highlight_ = keysInUse_ = false;  // pointer players see hover, not the keyboard's outline
        if (target) {
            if (Input* input = Input::current(); input && id == kMousePointer)
                input->claim({InputSource::Kind::MouseButton, static_cast<std::uint16_t>(MouseButton::Left)});
            // The keyboard goes on from the control clicked last.
            for (Widget* w : target->getComponents<Widget>())
                if (w->selectable() && w->canvas() == menu_.get()) control_ = w;
        }
        eachWidget(target, [&](Widget& w) { w.pointerDown(event); });
    } else if (p.pressed && !up) {
        eachWidget(p.pressed, [&](Widget& w) { w.pointerDrag(event); });
    }
    if (up && p.pressed) {
        const ObjectRef pressed = p.pressed;
        p.pressed = {};
        const bool over = !cancelled && contains(path, pressed);
        eachWidget(pressed, [&](Widget& w) { w.pointerUp(event, over); });
    }
    if (!present) {
        // A finger that lifted leaves everything it was over.
        const std::vector<ObjectRef> last = std::move(p.hoverPath);
        pointers_.erase(id);
        for (const ObjectRef& o : last) eachWidget(o, [&](Widget& w) { w.pointerExit(event); });
    }
}

void UiSystem::beginFrame() {
    Input* input = Input::current();
    if (!input) return;
    // While a field is edited every key is typing, the Return that ends the edit too.
    if (editFocusedField(*input)) {
        for (int k = 0; k < kKeyCount; ++k)
            if (input->getKeyDown(static_cast<Key>(k)))
                input->claim({InputSource::Kind::Key, static_cast<std::uint16_t>(k)});
    }

    // One sort of the widgets for every pointer of the frame.
    shownWidgetsInDrawOrder(shown_);
    pointerTargets(shown_, targets_);
    const std::vector<Ref<Widget>>& targets = targets_;
    // A locked cursor sits unseen in the middle of the window: it points at nothing.
    const bool locked = input->cursorLock() == CursorLock::Locked;
    dispatch(locked ? noTargets_ : targets, kMousePointer, input->pointerPosition(), input->pointerDelta(),
             input->mouseButtonDownEvenIfClaimed(MouseButton::Left),
             input->mouseButtonUpEvenIfClaimed(MouseButton::Left), true, false);
    std::vector<std::int64_t> seen;
    for (const Touch& t : input->touches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        dispatch(targets, t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began, ended,
                 !ended, t.phase == TouchPhase::Cancelled);
        seen.push_back(t.fingerId);
    }
    // A finger that vanished without an end (focus lost) is released where it was last.
    std::vector<std::pair<std::int64_t, glm::vec2>> gone;
    for (auto& [id, p] : pointers_)
        if (id != kMousePointer && std::find(seen.begin(), seen.end(), id) == seen.end())
            gone.emplace_back(id, p.position);
    for (auto& [id, at] : gone) dispatch(targets, id, at, glm::vec2(0), false, true, false, true);

    // The pointers' handlers may have opened or closed screens.
    shownWidgetsInDrawOrder(shown_);
    focusFieldsShown(shown_, input->lastDevice());
    navigate(*input, shown_);
    pressUseControl(*input, shown_);
    sendPointerOver(host_, *input, *this);
}

void UiSystem::pressUseControl(Input& input, const std::vector<Widget*>& shown) {
    if (!input.getButtonDown("Use")) return;
    // Not while a menu takes the keys (paused, game over: its own controls answer there).
    for (const Widget* w : shown)
        if (w->selectable() && w->canvas()->menu) return;
    // The topmost shown one: a shop panel in front of the player is drawn last.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        auto* b = dynamic_cast<Button*>(*it);
        if (!b || !b->use || !b->selectable()) continue;
        input.claimPress("Use");
        b->click();
        return;
    }
}

Widget* UiSystem::focusedControl() const {
    return control_.get();
}

bool UiSystem::focusHighlighted() const {
    return highlight_ && control_.get();
}

bool UiSystem::editingText() const {
    const InputField* field = focused_ ? focused_->getComponent<InputField>() : nullptr;
    return field && field->focused();
}

namespace {

glm::vec2 centreOf(const UiRect& r) {
    return (r.min + r.max) * 0.5f;
}

// The control nearest `from` in the direction: ahead of it, what lies straight ahead before what
// lies off to the side. Nullptr when nothing is that way.
Widget* neighbour(const std::vector<Widget*>& controls, const Widget* from, glm::vec2 direction) {
    const glm::vec2 origin = centreOf(from->rect());
    Widget* best = nullptr;
    float bestScore = FLT_MAX;
    for (Widget* c : controls) {
        const glm::vec2 d = centreOf(c->rect()) - origin;
        const float ahead = glm::dot(d, direction);
        if (c == from || ahead < 1.0f) continue;  // pixels
        const float aside = std::abs(d.x * direction.y - d.y * direction.x);
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) bestScore = score, best = c;
    }
    return best;
}

}  // namespace

void UiSystem::navigate(Input& input, const std::vector<Widget*>& shown) {
    // The topmost menu canvas with a control to focus (shown is in draw order), and its controls in
    // scene order.
    Canvas* menu = nullptr;
    for (auto it = shown.rbegin(); it != shown.rend() && !menu; ++it)
        if ((*it)->selectable() && (*it)->canvas()->menu) menu = (*it)->canvas();
    std::vector<Widget*> controls;
    for (Widget* w : shown)
        if (menu && w->canvas() == menu && w->selectable()) controls.push_back(w);
    if (input.anyKeyDown() || input.lastDevice() == InputDevice::Gamepad) keysInUse_ = true;
    if (menu != menu_.get()) {
        // Another screen: its default control takes the focus. A player on the keys or a pad (who
        // opened it with Escape or Start, say) sees the outline at once; a pointer player at the
        // first key.
        menu_ = menu;
        control_ = nullptr;
        controlAt_.reset();
        highlight_ = keysInUse_;
    }
    if (!menu) {
        navigationHeld_ = glm::ivec2(0);
        return;
    }
    if (std::find(controls.begin(), controls.end(), control_.get()) == controls.end()) {
        // Gone or hidden. One that took its place (the other half of an on/off pair) keeps the
        // focus there; else the screen's default, or its first control.
        control_ = nullptr;
        for (Widget* c : controls)
            if (!control_ && controlAt_ && controlAt_->contains(centreOf(c->rect()))) control_ = c;
        for (Widget* c : controls)
            if (!control_ && c->defaultFocus) control_ = c;
        if (!control_) control_ = controls.front();
    }
    controlAt_ = control_->rect();
    if (editingText()) return;
    Ref<Button> back;  // the screen's Back, found before a click can change the screens
    for (Widget* c : controls)
        if (auto* b = dynamic_cast<Button*>(c); b && b->cancel && !back) back = b;

    const glm::vec2 raw(input.getAxisRaw("Navigate X"), input.getAxisRaw("Navigate Y"));
    glm::ivec2 direction(0);
    if (std::max(std::abs(raw.x), std::abs(raw.y)) > Input::kButtonAxisThreshold) {
        if (std::abs(raw.x) >= std::abs(raw.y)) {
            direction.x = raw.x > 0 ? 1 : -1;
        } else {
            direction.y = raw.y > 0 ? 1 : -1;
        }
    }
    const bool moved = direction != glm::ivec2(0) && direction != navigationHeld_;
    navigationHeld_ = direction;
    const bool submit = input.getButtonDown("Submit");
    const bool cancel = input.getButtonDown("Cancel");
    const bool shownBefore = highlight_;
    if (moved || submit || cancel || input.anyKeyDown()) highlight_ = true;

    if (moved) {
        input.claimAxis(direction.x != 0 ? "Navigate X" : "Navigate Y");
        // The first press shows where the focus is; the next ones move it.
        if (shownBefore) {
            Slider* slider = dynamic_cast<Slider*>(control_.get());
            if (slider && direction.x != 0) {
                slider->step(direction.x);
            } else if (Widget* next = neighbour(controls, control_.get(), glm::vec2(direction))) {
                control_ = next;
                controlAt_ = next->rect();
            }
        }
    }
    // A click may close this screen or open another, or destroy controls: each is looked up again.
    if (submit) {
        if (Button* button = dynamic_cast<Button*>(control_.get())) {
            input.claimPress("Submit");
            button->click();
        }
    }
    if (Button* b = back.get(); cancel && b && b->shown() && b->selectable()) {
        input.claimPress("Cancel");
        b->click();
    }
}

// ---- drawing -----------------------------------------------------------------------------------

void UiSystem::render() {
    if (backend_->gl) {
        ImGui::SetCurrentContext(backend_->context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        io.DeltaTime = std::max(1e-4f, static_cast<float>(host_.clock().unscaledDeltaTime()));
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        Painter painter(*backend_, *ImGui::GetBackgroundDrawList());
        // World texts first: the interface stands in front of the world.
        if (const Camera* camera = Camera::main(host_)) {
            worldTexts_.clear();
            order_.clear();
            // Only texts on the layers the camera sees, as the world's meshes (the camouflage view
            // hides the map, its signs with it).
            const auto mask = static_cast<std::uint32_t>(camera->cullingMask);
            for (Text3D* t : WidgetRegistry::of(host_).worldTexts)
                if (!t->text.empty() && ((mask >> (t->object().layer() & 31)) & 1u))
                    worldTexts_.emplace_back(order_.add(host_, t->object()), t);
            std::sort(worldTexts_.begin(), worldTexts_.end(),
                      [this](const auto& a, const auto& b) { return order_.before(a.first, b.first); });
            for (const auto& [place, t] : worldTexts_) {
                glm::vec2 at;
                float line = 0;
                if (!t->placeOnScreen(*camera, &at, &line)) continue;
                // A box a line wider on each side than the text: the painter's word wrap adds the
                // same glyph widths in another order, and in a box of the measured width alone it
                // broke signs such as "50 COINS" into two lines at some distances.
                const glm::vec2 size = measureText(t->text, line);
                const glm::vec2 slack(line, 0);
                painter.text({at - size / 2.0f - slack, at + size / 2.0f + slack}, t->text, line, t->colour,
                             TextAlignment::MiddleCenter);
            }
        }
        shownWidgetsInDrawOrder(shown_);
        for (Widget* w : shown_) w->draw(painter);
        if (const Widget* c = control_.get(); highlight_ && c && c->shown()) {
            const float width = std::max(2.0f, 3.0f * c->canvas()->scaleFactor());
            const UiRect r = c->rect();
            const glm::vec2 lo = r.min - width, hi = r.max + width;
            constexpr glm::vec4 kFocusColour{1.0f, 0.84f, 0.3f, 1};  // amber, clear on the dark panels
            painter.fillRect({lo, {hi.x, r.min.y}}, kFocusColour);
            painter.fillRect({{lo.x, r.max.y}, hi}, kFocusColour);
            painter.fillRect({{lo.x, r.min.y}, {r.min.x, r.max.y}}, kFocusColour);
            painter.fillRect({{r.max.x, r.min.y}, {hi.x, r.max.y}}, kFocusColour);
        }
    }
    gui_.begin();
}

void UiSystem::endFrame() {
    gui_.end();
    if (!backend_->gl) return;
    ImGui::SetCurrentContext(backend_->context);
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    for (const GuiLabel& l : gui_.labels()) {
        const float size = static_cast<float>(l.fontSize);
        ImFont* font = backend_->fontFor(size);
        list.PushClipRect(ImVec2(l.x, l.y), ImVec2(l.x + l.width, l.y + l.height), true);
        list.AddText(font, size, ImVec2(l.x + Gui::kPadding, l.y + Gui::kPadding),
                     packColour(kGuiLabelColour), l.text.data(), l.text.data() + l.text.size());
        list.PopClipRect();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace gm
