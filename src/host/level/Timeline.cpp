#include "host/level/Timeline.h"

#include <algorithm>

#include "host/core/Host.h"

namespace gm {

GM_REGISTER(Timeline, "Timeline", Component) {
    t.field<&Timeline::calls>("calls");
}

void Timeline::onStart() {
    startTicks_ = host().clock().ticks();
    script_ = calls;
    order_.clear();
    for (const EventBinding& call : script_)
        order_.push_back({std::max<std::int64_t>(0, secondsToTicks(call.time)), &call});
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Due& a, const Due& b) { return a.ticks < b.ticks; });
    next_ = 0;
}

void Timeline::onUpdate() {
    const std::int64_t elapsed = host().clock().ticks() - startTicks_;
    // A call may destroy this timeline or switch it off; the rest then wait or die with it.
    while (next_ < order_.size() && order_[next_].ticks <= elapsed && !destroyed() && isActiveAndEnabled())
        host().call(*order_[next_++].call);
}

}  // namespace gm
