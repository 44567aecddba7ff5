// The view settings of the options screen: the stored field of view applied to the player's camera
// at start and announced to the zoom, the look factors and the inverted look kept by the input
// system, the sliders moving them, and stored values out of range falling back to the defaults.

#include <gtest/gtest.h>

#include "core/GetReferences.h"
#include "fixtures/HostFixture.h"
#include "menus/MenuFixture.h"
#include "menus/ViewSettings.h"

namespace gm::test {
namespace {

// Stands in for the sniper zoom, which returns to the normal field of view.
class ZoomRecorder : public Component {
    GM_COMPONENT(ZoomRecorder)
public:
    std::vector<float> normals;
    void SetNormalFieldOfView(float degrees) { normals.push_back(degrees); }
};
GM_REGISTER(ZoomRecorder, "MenuTest.ZoomRecorder", Component) {
    t.method<&ZoomRecorder::SetNormalFieldOfView>("SetNormalFieldOfView");
}

class ViewSettingsTest : public MenuFixture {
protected:
    ViewSettingsTest() { GetReferences::PlayerController = &camera->object(); }
    ~ViewSettingsTest() override { GetReferences::PlayerController = {}; }

    // The options screen's three sliders and the invert button's label, wired as the level wires them.
    ViewSettings& makeSettings() {
        SceneObject& screen = make("SoundOptions");
        settings = &add<ViewSettings>(screen);
        fov = &slider(screen, "FieldOfViewSlider", "AdjustFieldOfView");
        lookX = &slider(screen, "LookXSlider", "AdjustLook");
        lookY = &slider(screen, "LookYSlider", "AdjustLook");
        invertLabel = &add<Text>(make("Label", &make("InvertLookButton", &screen)));
        settings->FieldOfViewSlider = fov;
        settings->LookXSlider = lookX;
        settings->LookYSlider = lookY;
        settings->InvertLookLabel = invertLabel;
        return *settings;
    }
    Slider& slider(SceneObject& screen, const char* name, const char* method) {
        Slider& s = add<Slider>(make(name, &screen));
        EventBinding change;
        change.target = &screen;
        change.type = &ViewSettings::staticType();
        change.method = Name(method);
        s.onValueChanged = {change};
        return s;
    }

    ViewSettings* settings = nullptr;
    Slider* fov = nullptr;
    Slider* lookX = nullptr;
    Slider* lookY = nullptr;
    Text* invertLabel = nullptr;
};

TEST_F(ViewSettingsTest, StoredFieldOfViewIsAppliedAtStartAndAnnouncedToTheZoom) {
    ZoomRecorder& zoom = add<ZoomRecorder>(camera->object());
    const struct {
        int stored;  // 0: nothing stored
        float used;
        bool complaint;
    } cases[] = {{0, 65, false}, {80, 80, false}, {50, 50, false}, {90, 90, false},
                 {49, 65, true}, {91, 65, true},  {-3, 65, true},  {100000, 65, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        clearLog();
        zoom.normals.clear();
        camera->fieldOfView = 60;
        if (c.stored == 0) {
            host().settings().deleteKey(ViewSettings::kFieldOfViewKey);
        } else {
            host().settings().setInt(ViewSettings::kFieldOfViewKey, c.stored);
        }
        makeSettings();
        frames(1);
        EXPECT_EQ(camera->fieldOfView, c.used);
        EXPECT_EQ(zoom.normals, std::vector<float>{c.used});
        EXPECT_EQ(fov->minValue, 50);
        EXPECT_EQ(fov->maxValue, 90);
        EXPECT_EQ(fov->getValue(), c.used);
        ASSERT_EQ(errors().size(), c.complaint ? 1u : 0u);
        if (c.complaint) {
            EXPECT_EQ(errors()[0],
                      "fieldOfView: " + std::to_string(c.stored) + " is outside 50..90; 65 is used");
        }
        EXPECT_EQ(host().settings().getInt(ViewSettings::kFieldOfViewKey), c.stored)
            << "starting stores nothing";
        host().destroyImmediate(&settings->object());
    }
}

TEST_F(ViewSettingsTest, SlidersAndTheInvertButtonApplyAndStoreAtOnce) {
    ZoomRecorder& zoom = add<ZoomRecorder>(camera->object());
    makeSettings();
    frames(1);

    fov->setValue(72.6f);  // whole degrees
    EXPECT_EQ(camera->fieldOfView, 73);
    EXPECT_EQ(host().settings().getInt("fieldOfView"), 73);
    fov->setValue(120);
    EXPECT_EQ(camera->fieldOfView, 90);
    EXPECT_EQ(zoom.normals, (std::vector<float>{65, 73, 90}));

    lookX->setValue(150);
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 1.5f);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 1.0f) << "each slider moves its own axis";
    lookY->setValue(10);  // below the range: its low end
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 0.25f);
    EXPECT_EQ(host().settings().getInt("input.lookSensitivityX"), 150);
    EXPECT_EQ(host().settings().getInt("input.lookSensitivityY"), 25);

    EXPECT_EQ(invertLabel->text, "Invert vertical look: Off");
    for (bool on : {true, false}) {
        settings->ToggleInvertLook();
        EXPECT_EQ(input().invertLookY(), on);
        EXPECT_EQ(host().settings().getInt("input.invertY", -1), on ? 1 : 0);
        EXPECT_EQ(invertLabel->text, on ? "Invert vertical look: On" : "Invert vertical look: Off");
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The input system takes 1..1000 %; the options screen offers 25..300 %.
TEST_F(ViewSettingsTest, LookFactorsOutsideTheScreensRangeFallBackToTheDefaultWithOneLine) {
    input().setLookSensitivity(10, 0.5f);
    input().setInvertLookY(true);
    makeSettings();
    frames(1);
    EXPECT_FLOAT_EQ(input().lookSensitivityX(), 1.0f);
    EXPECT_FLOAT_EQ(input().lookSensitivityY(), 0.5f) << "in range: kept";
    EXPECT_EQ(lookX->getValue(), 100);
    EXPECT_EQ(lookY->getValue(), 50);
    EXPECT_EQ(lookX->minValue, 25);
    EXPECT_EQ(lookX->maxValue, 300);
    EXPECT_EQ(invertLabel->text, "Invert vertical look: On");
    // No zoom listens here: the announcement needs no receiver.
    EXPECT_EQ(errors(),
              std::vector<std::string>{"input.lookSensitivityX: 1000% is outside 25..300%; 100% is used"});
}

}  // namespace
}  // namespace gm::test
