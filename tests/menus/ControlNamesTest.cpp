// The names of inputs as bindings write them and as the screens show them, and the rebinding data
// the key-bindings screen hands to the input system.

#include <gtest/gtest.h>

#include "menus/ControlNames.h"

namespace gm::test {
namespace {

// Checks two kinds of naming for an InputSource, the text stored in bindings and the name shown on
// screen, and then the JSON that carries a player's changes. The first two tests go from source to
// text and back through sourceText, parseInputSource and displayName. The last changes a copy of
// the defaults with apply and bindKey, writes it with rebindingJson and applies that to fresh
// defaults, which must end up equal to the changed copy.
TEST(ControlNamesTest, EverySourceWithABindingNameReadsBackAsItself) {
    std::vector<InputSource> all;
    for (int k = 0; k < kKeyCount; ++k)
        if (!keyName(static_cast<Key>(k)).empty())
            all.push_back({InputSource::Kind::Key, static_cast<std::uint16_t>(k)});
    for (int b = 0; b < kMouseButtonCount; ++b)
        all.push_back({InputSource::Kind::MouseButton, static_cast<std::uint16_t>(b)});
    for (int b = 0; b < kPadButtonCount; ++b)
        all.push_back({InputSource::Kind::PadButton, static_cast<std::uint16_t>(b)});
    for (int a = 0; a < kPadAxisCount; ++a) {
        all.push_back({InputSource::Kind::PadAxis, static_cast<std::uint16_t>(a)});
        // Each pad axis goes in twice, with the last field unset and set, so the text has to keep
        // the two apart or the comparison after parsing fails for one of them.
        all.push_back({InputSource::Kind::PadAxis, static_cast<std::uint16_t>(a), true});
    }
    // These kinds have no numbered inputs to go through, so index 0 stands for the whole source.
    for (auto kind :
         {InputSource::Kind::MouseMotionX, InputSource::Kind::MouseMotionY, InputSource::Kind::MouseWheel})
        all.push_back({kind, 0});
    for (const InputSource& s : all) {
        const std::string text = controls::sourceText(s);
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(parseInputSource(text), s);
        EXPECT_FALSE(controls::displayName(s).empty());
    }
}

TEST(ControlNamesTest, ShownNamesReadAsAPlayerWouldSayThem) {
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {{"key:LeftShift", "Left Shift"},
                 {"key:W", "W"},
                 {"key:7", "7"},
                 {"mouse:Right", "Right Mouse"},
                 {"pad:RightTrigger", "Right Trigger"},
                 {"pad:LeftStick", "Left Stick Click"},
                 {"pad:LeftX", "Left Stick"}};
    // The parse result is dereferenced without a check, so a source added to the table must be one
    // that parseInputSource accepts.
    for (const auto& c : cases)
        EXPECT_EQ(controls::displayName(*parseInputSource(c.source)), c.shown) << c.source;
}

TEST(ControlNamesTest, RebindingDataHoldsWhatDiffersFromTheDefaultsAndGivesItBack) {
    EXPECT_EQ(controls::rebindingJson(Bindings::defaults()), "{}");

    Bindings changed = Bindings::defaults();
    std::string error;
    // A hand-edited store: a field and a button of its own, a name that needs escaping.
    ASSERT_TRUE(changed.apply(
        R"({"axes": {"Mouse X": {"mouseScale": 0.25}}, "buttons": {"Say \"hi\"": ["key:H"]}})", &error))
        << error;
    // MoveForward lives on the positive side of the "Vertical" axis and Fire in the button
    // "Fire1", so these two calls put a change into both maps.
    controls::bindKey(changed, *controls::actionNamed("MoveForward"), Key::I);
    controls::bindKey(changed, *controls::actionNamed("Fire"), Key::J);

    Bindings restored = Bindings::defaults();
    ASSERT_TRUE(restored.apply(controls::rebindingJson(changed), &error))
        << error << controls::rebindingJson(changed);
    // With equal sizes, finding every changed name in the restored map also proves that the
    // restored map has no extra names. The axes below are compared the same way.
    ASSERT_EQ(restored.buttons.size(), changed.buttons.size());
    for (const auto& [name, button] : changed.buttons)
        EXPECT_EQ(restored.buttons.at(name).sources, button.sources) << name;
    ASSERT_EQ(restored.axes.size(), changed.axes.size());
    for (const auto& [name, axis] : changed.axes) {
        const AxisBinding& back = restored.axes.at(name);
        EXPECT_EQ(back.positive, axis.positive) << name;
        EXPECT_EQ(back.negative, axis.negative) << name;
        EXPECT_EQ(back.analog, axis.analog) << name;
        EXPECT_EQ(back.mouseScale, axis.mouseScale) << name;
    }
    EXPECT_EQ(restored.axes.at("Vertical").positive,
              (std::vector<InputSource>{*parseInputSource("key:I"), *parseInputSource("key:Up")}));
    EXPECT_EQ(restored.buttons.at("Fire1").sources,
              (std::vector<InputSource>{*parseInputSource("key:J"), *parseInputSource("pad:RightTrigger")}))
        << "the key takes the mouse button's place; the pad's trigger stays";
}

}  // namespace
}  // namespace gm::test
