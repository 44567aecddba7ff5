// The interface keeps a list of its live widgets instead of walking the scene each frame; what it
// draws, and in which order, must be what a walk of the scene finds: by canvas sortOrder, then scene
// order, the widgets of one object in the order they were added.

#include <random>

#include "UiFixture.h"
#include "host/ui/Image.h"

namespace gm::test {
namespace {

class WidgetOrderTest : public UiFixture {
protected:
    // The order a walk of the whole scene gives.
    std::vector<Widget*> walkedOrder() {
        std::vector<std::pair<int, Widget*>> found;
        host().walkSceneOrder([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return false;
            for (Widget* w : o.getComponents<Widget>())
                if (w->shown()) found.emplace_back(w->canvas()->sortOrder, w);
            return false;
        });
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Widget*> out;
        for (auto& [order, w] : found) out.push_back(w);
        return out;
    }
};

TEST_F(WidgetOrderTest, DrawOrderFollowsCanvasesAndTheSceneThroughEveryChange) {
    std::mt19937 random(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<Canvas*> canvases{canvas_};
    for (int i = 0; i < 3; ++i) {
        canvases.push_back(&add<Canvas>(make("Canvas " + std::to_string(i))));
        canvases.back()->sortOrder = static_cast<int>(pick(3)) - 1;
    }
    make("Zombie");  // roots that are no interface's
    std::vector<ObjectRef> objects;
    for (Canvas* c : canvases) objects.emplace_back(&c->object());
    auto addObject = [&] {
        SceneObject* parent = objects[pick(objects.size())].get();
        SceneObject& o = make("Panel", parent);
        for (std::size_t k = pick(3); k > 0; --k) add<Image>(o).setEnabled(pick(4) != 0);
        objects.emplace_back(&o);
    };
    for (int i = 0; i < 60; ++i) addObject();

    auto live = [&]() -> SceneObject* {
        for (;;) {
            if (SceneObject* o = objects[pick(objects.size())].get(); o && !o->getComponent<Canvas>())
                return o;
        }
    };
    const char* const kinds[] = {
        "widget switched",  "object shown or hidden", "sibling moved",    "reparented",
        "canvas reordered", "object added",           "object destroyed", "widget added"};
    std::size_t fewest = SIZE_MAX;
    for (int n = 0; n < 400; ++n) {
        const std::size_t kind = pick(8);
        SceneObject* o = live();
        switch (kind) {
            case 0:
                if (Widget* w = o->getComponent<Widget>()) w->setEnabled(!w->enabled());
                break;
            case 1:  // most panels stay shown, so that hiding does not empty the screen over time
                o->setActive(!o->activeSelf() || pick(3) == 0);
                break;
            case 2:
                if (o->parent()) o->setSiblingIndex(pick(o->parent()->childCount()));
                break;
            case 3:
                if (SceneObject* p = objects[pick(objects.size())].get(); p && !p->isChildOf(*o))
                    o->setParent(p);
                break;
            case 4:
                canvases[pick(canvases.size())]->sortOrder = static_cast<int>(pick(3)) - 1;
                break;
            case 5:
                addObject();
                break;
            case 6:
                if (o->childCount() == 0) host().destroyImmediate(o);
                break;
            case 7:
                add<Image>(*o);
                break;
        }
        SCOPED_TRACE(std::string("change ") + std::to_string(n) + ": " + kinds[kind]);
        ASSERT_EQ(ui().shownWidgets(), walkedOrder());
        fewest = std::min(fewest, ui().shownWidgets().size());
    }
    EXPECT_GT(fewest, 5u) << "enough widgets show throughout for the order to say something";
}

TEST_F(WidgetOrderTest, TheTopmostInDrawOrderTakesThePointer) {
    // Two overlapping buttons-to-be: the later in scene order is on top, until it moves before the
    // other; a canvas of a higher order is on top of both.
    SceneObject& first = widgetObject("First", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    add<Image>(first);
    SceneObject& second = widgetObject("Second", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    add<Image>(second);
    step(0.02);
    EXPECT_EQ(ui().objectAt({400, 300}), &second);
    second.setSiblingIndex(0);
    EXPECT_EQ(ui().objectAt({400, 300}), &first);
    Canvas& over = add<Canvas>(make("Over"));
    over.sortOrder = -1;
    second.setParent(&over.object(), false);
    EXPECT_EQ(ui().objectAt({400, 300}), &first) << "a lower canvas draws below";
    over.sortOrder = 1;
    EXPECT_EQ(ui().objectAt({400, 300}), &second);
    second.getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(ui().objectAt({400, 300}), &first);
}

}  // namespace
}  // namespace gm::test
