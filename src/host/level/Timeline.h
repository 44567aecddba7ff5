#pragma once
// A scripted list of wired calls for designers and tests ("Timeline" in level data): each entry of
// `calls` names a target object, a component type, a method, an optional argument and a time in game
// seconds. Time zero is the component's start (before its first frame); each call is made once, in
// the first frame whose game time since then reaches its time, in time order, ties in list order.
// Game time follows the time scale, so under 0.5 a call at 1 s comes after 2 s of real time, and
// nothing fires while the scale is 0 or while the component is disabled or its object inactive (a
// call that fell due meanwhile is made in its next frame). A call whose target is gone writes the
// host's error line and the rest go on.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/core/Register.h"

namespace gm {

class Timeline : public Component {
    GM_COMPONENT(Timeline)
public:
    // Read once, at the start; later changes to the list are not picked up.
    std::vector<EventBinding> calls;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    struct Due {
        std::int64_t ticks;  // game time after the start
        const EventBinding* call;
    };
    std::vector<EventBinding> script_;  // the calls as they were at the start
    std::vector<Due> order_;            // into script_, in the order they are made
    std::size_t next_ = 0;
    std::int64_t startTicks_ = 0;
};

}  // namespace gm
