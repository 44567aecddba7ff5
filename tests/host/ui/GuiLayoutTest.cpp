// The immediate-mode GUI pass: labels laid out from the top-left, rows, fixed widths, font size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "host/ui/Gui.h"

namespace gm::test {
namespace {

// Draws a heading and a two-column table the way the leaderboard screen does.
class TableGui : public Component {
    GM_COMPONENT(TableGui)
public:
    std::vector<std::pair<std::string, std::string>> rows;
    float columnWidth = 100;
    // Leaves out the closing call of each row, to provoke the error about a row that was not
    // ended.
    bool leaveRowOpen = false;

protected:
    void onGui() override {
        Gui::label("LeaderBoard:");
        // Set after the heading, so in the first frame the heading still has the default size. The
        // size outlasts the frame, and from the second frame on the heading is drawn at 55 too.
        Gui::setLabelFontSize(55);
        for (const auto& [name, score] : rows) {
            Gui::beginHorizontal();
            Gui::label(name, columnWidth);
            Gui::label(score, columnWidth);
            if (!leaveRowOpen) Gui::endHorizontal();
        }
        // The form with a position of its own takes no part in the flow of the other labels.
        Gui::label(10, 10, 150, 30, "Press 'R' to reload");
    }
};

GM_REGISTER(TableGui, "UiTest.TableGui", Component) {}

class GuiLayout : public UiFixture {};

TEST_F(GuiLayout, LabelsFlowDownAndRowsSideBySideWithTheirWidths) {
    TableGui& table = makeWith<TableGui>("Board");
    table.rows = {{"Ann", "900"}, {"Bo", "40"}};
    table.columnWidth = 800.0f / 3;
    frames(1);

    const std::vector<GuiLabel>& l = ui().guiLabels();
    // One heading, two rows of two labels and the fixed label, in the order they were drawn.
    ASSERT_EQ(l.size(), 6u);
    constexpr float m = Gui::kMargin;
    const GuiLabel& heading = l[0];
    EXPECT_EQ(heading.text, "LeaderBoard:");
    EXPECT_EQ(heading.fontSize, Gui::kDefaultFontSize);
    EXPECT_EQ(heading.x, m);
    EXPECT_EQ(heading.y, m);
    // Measured without the colon, so the real label must be a little wider.
    EXPECT_GT(heading.width, ui().measureText("LeaderBoard", 14).x) << "as wide as its text";
    EXPECT_LT(heading.width, 150);

    // Row 1 under the heading, its second label one column and a margin to the right.
    const float rowHeight = l[1].height;
    EXPECT_GE(rowHeight, 55) << "labels are as high as their font";
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // The heading takes index 0, so row 0 uses labels 1 and 2 and row 1 uses labels 3 and 4.
        const GuiLabel& name = l[1 + 2 * row];
        const GuiLabel& score = l[2 + 2 * row];
        // Each row lies one row height and one margin below the row before it.
        const float y = heading.y + heading.height + m + static_cast<float>(row) * (rowHeight + m);
        EXPECT_EQ(name.text, table.rows[row].first);
        EXPECT_EQ(score.text, table.rows[row].second);
        EXPECT_FLOAT_EQ(name.y, y);
        EXPECT_FLOAT_EQ(score.y, y);
        EXPECT_EQ(name.x, m);
        EXPECT_FLOAT_EQ(score.x, m + 800.0f / 3 + m);
        EXPECT_FLOAT_EQ(name.width, 800.0f / 3);
        EXPECT_FLOAT_EQ(score.width, 800.0f / 3);
        EXPECT_EQ(score.fontSize, 55);
    }
    EXPECT_EQ(l[5], (GuiLabel{"Press 'R' to reload", 10, 10, 150, 30, 55}))
        << "a fixed label stays where it is put";

    // The next frame starts afresh; the font size holds.
    frames(1);
    // Still six and not twelve: labels of the previous frame are dropped.
    ASSERT_EQ(ui().guiLabels().size(), 6u);
    EXPECT_EQ(ui().guiLabels()[0].fontSize, 55);
    EXPECT_EQ(ui().guiLabels()[0].y, m);
    EXPECT_TRUE(errors().empty());

    // Nothing is drawn for a disabled component.
    table.setEnabled(false);
    frames(1);
    EXPECT_TRUE(ui().guiLabels().empty());
}

TEST_F(GuiLayout, UnbalancedRowsAreReportedAndClosed) {
    TableGui& table = makeWith<TableGui>("Board");
    table.rows = {{"Ann", "900"}};
    table.leaveRowOpen = true;
    frames(1);
    EXPECT_THAT(errors(), ::testing::ElementsAre(::testing::HasSubstr("not ended")));
    // Clears the report just checked, so that the next check sees only the error from the stray
    // call.
    clearLog();
    table.setEnabled(false);
    // The row left open was closed with its frame, so this call finds no row to end and must be
    // reported as well.
    Gui::endHorizontal();
    EXPECT_THAT(errors(), ::testing::ElementsAre(::testing::HasSubstr("without beginHorizontal")));
}

}  // namespace
}  // namespace gm::test
