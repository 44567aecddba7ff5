// Interface objects written in level data: the registered names and fields, and a wired click.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "host/level/LevelLibrary.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

namespace gm::test {
namespace {

class UiLevelData : public UiFixture {};

// Builds the interface from JSON instead of by add calls, then checks layout, flags and a click to
// show that the fields reached the components.
TEST_F(UiLevelData, HudFromLevelDataLaysOutAndClicks) {
    LevelLibrary library(std::filesystem::temp_directory_path());
    UiSystem::registerWith(library);
    // Both onClick targets refer to "rec", the id of the Receiver object. That is a second
    // recorder beside the fixture's own, so its calls are read through host().find and not
    // calls().
    const char* scene = R"({ "objects": [
      { "id": "rec", "name": "Receiver", "components": [ { "type": "UiTest.Recorder" } ] },
      { "name": "HUD", "components": [ { "type": "UI.Canvas", "fields": { "referenceResolution": [400, 300],
                                                                 "modal": true, "menu": true, "touchOnly": false } } ],
        "children": [
          { "name": "Score", "components": [
              { "type": "UI.RectTransform", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                                        "size": [120, 30] } },
              { "type": "UI.Text", "fields": { "text": "0", "fontSize": 20, "colour": "#ffcc00", "alignment": "MiddleCenter",
                                               "font": { "font": "DejaVuSans" } } } ] },
          { "name": "Retry", "components": [
              { "type": "UI.RectTransform", "fields": { "size": [100, 40] } },
              { "type": "UI.Image", "fields": { "colour": "#202020" } },
              { "type": "UI.Button", "fields": { "interactable": true, "cancel": true, "defaultFocus": true, "onClick": [
                  { "target": { "ref": "rec" }, "component": "UiTest.Recorder", "method": "Note", "argument": "retry" },
                  { "target": { "ref": "rec" }, "component": "UiTest.Recorder", "method": "Clicked" } ] } } ] } ] } ] })";
    std::string error;
    auto parsed = library.parseScene(scene, "Hud.json", &error);
    // ASSERT stops the test here on a failed parse, since the next line dereferences the result.
    ASSERT_TRUE(parsed) << error;
    parsed->instantiateAll(host());

    SceneObject* score = host().find("Score");
    ASSERT_TRUE(score);
    const Text* text = score->getComponent<Text>();
    ASSERT_TRUE(text);
    // The alignment was written as a string and must arrive as the matching enum value.
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    // 400 x 300 reference on 800 x 600: twice as large, pinned to the top-left corner.
    EXPECT_EQ(RectTransform::rectOf(*score), (UiRect{{0, 540}, {240, 600}}));

    SceneObject* hud = host().find("HUD");
    const Canvas* hudCanvas = hud->getComponent<Canvas>();
    EXPECT_TRUE(hudCanvas->modal && hudCanvas->menu && !hudCanvas->touchOnly);
    const Button* retry = host().find("Retry")->getComponent<Button>();
    EXPECT_TRUE(retry->cancel && retry->defaultFocus);
    // With its canvas off, Retry must ignore a click on the middle of the screen, though its
    // object stays active.
    hud->getComponent<Canvas>()->setEnabled(false);
    play("0 mouse move 400 300\n0.02 mouse down Left\n0.04 mouse up Left");
    EXPECT_THAT(host().find("Receiver")->getComponent<UiRecorder>()->calls, ::testing::IsEmpty());
    hud->getComponent<Canvas>()->setEnabled(true);
    // The mouse is still at (400, 300), so turning the canvas on is the one thing that differs
    // from the click before.
    play("0.02 mouse down Left\n0.04 mouse up Left");
    // The calls follow the order of the onClick array: Note with its own argument "retry", then
    // Clicked.
    EXPECT_THAT(host().find("Receiver")->getComponent<UiRecorder>()->calls,
                ::testing::ElementsAre("retry", "Clicked"));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace gm::test
