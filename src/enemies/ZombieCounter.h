#pragma once
// The HUD's live-zombie counter, on the HUD canvas (the registry's TheCanvas), where every zombie's
// damage receiver announces itself: "CountOnSpawn" when it comes alive, "CountOnDeath" when it dies.
// It shows the count in `CountText` ("ZOMBIES 12"). When exactly one zombie has been left alive for
// more than kLoneSeconds of game time, `Pointer` (a small HUD image) shows where that zombie is: over
// it while it is in view, else at the screen's edge in its direction, so a player hunting the last
// one of a wave is not left searching the whole graveyard.
//
// The last zombie is the one live object tagged "Ghoul", looked up once when the pointer first shows
// and again only if it is gone.

#include <cstdint>

#include "host/core/Handle.h"
#include "host/core/Register.h"

namespace gm {
class Text;
}

class ZombieCounter : public gm::Component {
    GM_COMPONENT(ZombieCounter)
public:
    static constexpr double kLoneSeconds = 20;  // game seconds with one zombie left before the pointer
    static constexpr float kEdgeMargin = 40;    // reference pixels between the pointer and the edge

    std::int32_t count = 0;  // live zombies, never below 0
    gm::Ref<gm::Text> CountText;
    gm::ObjectRef Pointer;  // its RectTransform is moved; anchored at the screen's middle

    void CountOnSpawn();
    void CountOnDeath();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void show();
    void placePointer();

    double lone_ = 0;  // game seconds with exactly one zombie left
    gm::ObjectRef last_;
};
