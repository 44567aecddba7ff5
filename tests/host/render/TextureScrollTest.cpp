// The texture scroller: the offset moves by the rate times game time (so not while paused, half as
// fast under slow time), stays in 0..1, moves any renderer's texture property, and stops when the
// scroller is switched off.

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "fixtures/HostFixture.h"
#include "host/render/MeshRenderer.h"
#include "host/render/TextureScroll.h"

namespace gm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Steps game time by set amounts and compares the texture offset that a TextureScroll leaves on a
// renderer. The fixture puts both on one object and leaves the scroller's renderer field unset, so
// the tests that don't fill it also show that it finds the renderer beside it. The last test calls
// the static wrapped directly, with no time passing.
class TextureScrollTest : public HostFixture {
protected:
    TextureScrollTest() {
        surface = &make("Surface");
        renderer = &add<MeshRenderer>(*surface);
        scroll = &add<TextureScroll>(*surface);
    }
    SceneObject* surface = nullptr;
    MeshRenderer* renderer = nullptr;
    TextureScroll* scroll = nullptr;
};

TEST_F(TextureScrollTest, TheOffsetMovesByTheRateTimesGameTime) {
    struct Case {
        double timeScale;
        glm::vec2 rate;
        glm::vec2 after;  // after 0.3 s of unscaled time
    };
    // Each expected offset is rate x 0.3 x timeScale, wrapped: a rate of 2 gives 0.6 at scale 1,
    // 0.3 at scale 0.5 and nothing at scale 0.
    const Case cases[] = {
        {1, {0, 2}, {0, 0.6f}},   {1, {0.5f, 0.5f}, {0.15f, 0.15f}},
        {0.5, {0, 2}, {0, 0.3f}}, {0, {0, 2}, {0, 0}},
        {1, {0, 7}, {0, 0.1f}},   // 2.1 widths: the same as 0.1
        {1, {0, -1}, {0, 0.7f}},  // backwards from 0 wraps to the far side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate.y);
        // The scroller moves on from the offset it finds, and the cases share one renderer, so
        // each has to start again from 0.
        renderer->textureOffset = {0, 0};
        scroll->rate = c.rate;
        clock().setTimeScale(c.timeScale);
        step(0.3);
        EXPECT_NEAR(renderer->textureOffset.x, c.after.x, 1e-4);
        EXPECT_NEAR(renderer->textureOffset.y, c.after.y, 1e-4);
    }
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(TextureScrollTest, SwitchedOffTheTextureStaysWhereItWas) {
    scroll->rate = {0, 1};
    step(0.2);
    scroll->setEnabled(false);
    const glm::vec2 at = renderer->textureOffset;
    step(0.5);
    EXPECT_EQ(renderer->textureOffset, at);
    scroll->setEnabled(true);
    step(0.1);
    // Only the 0.1 s after switching on counts; the 0.5 s spent switched off is not caught up.
    EXPECT_NEAR(renderer->textureOffset.y, at.y + 0.1f, 1e-4);
}

TEST_F(TextureScrollTest, ItMovesAnotherRenderersTextureAndOtherPropertiesToo) {
    MeshRenderer& other = makeWith<MeshRenderer>("Belt");
    scroll->renderer = &other;
    scroll->property = "_DetailTex";
    scroll->rate = {1, 0};
    step(0.25);
    EXPECT_NEAR(other.getTextureOffset("_DetailTex").x, 0.25f, 1e-4);
    EXPECT_EQ(other.textureOffset, glm::vec2(0, 0)) << "the drawn texture stays";
    // Once another renderer is named, the one on the scroller's own object is left alone.
    EXPECT_EQ(renderer->textureOffset, glm::vec2(0, 0));
}

TEST_F(TextureScrollTest, WithoutARendererItSaysSoOnceAndDoesNothing) {
    SceneObject& bare = make("Bare");
    add<TextureScroll>(bare).rate = {1, 1};
    step(0.2);
    // ElementsAre with one matcher demands exactly one line, so a repeated message would fail here
    // too.
    EXPECT_THAT(errors(), ElementsAre(HasSubstr("TextureScroll on 'Bare': no renderer to scroll")));
}

TEST_F(TextureScrollTest, WrappingKeepsEveryOffsetWithinOneWidth) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    // Taking -1e-9 up by one width rounds to exactly 1 as a float, which is out of range, so 0 is
    // expected. A float as large as 1e30 has no fraction left, and NaN and the infinities also
    // have to come out as 0.
    const Case cases[] = {{0, 0},          {0.25f, 0.25f}, {1, 0},     {3.75f, 0.75f},
                          {-0.25f, 0.75f}, {-1e-9f, 0},    {1e30f, 0}, {std::nanf(""), 0},
                          {inf, 0},        {-inf, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const glm::vec2 w = TextureScroll::wrapped({c.in, c.in});
        EXPECT_NEAR(w.x, c.out, 1e-6);
        // The tolerance above would accept a tiny negative such as -1e-9; these exact bounds do
        // not.
        EXPECT_GE(w.x, 0);
        EXPECT_LT(w.x, 1);
    }
}

}  // namespace
}  // namespace gm::test
