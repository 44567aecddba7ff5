/*
 * Keeps a sensor's trigger state and the list of handlers it notifies. Setting a clear sensor to
 * true stores the value and raises the event, which calls the handlers in subscription order.
 * During a raise, unsubscribing only nulls an entry so that the walk's indexes stay valid, and the
 * end of the raise sweeps such entries out.
 */
#include "enemies/ai/Sensor.h"

#include <algorithm>

GM_REGISTER(Sensor, "Sensor", gm::ai::SensorBase) {
    t.field<&Sensor::triggered>("isTriggered");
    t.field<&Sensor::priority>("priority");
}

void SensorEvent::subscribe(gm::Component& subscriber, Handler handler) {
    subscriptions_.push_back({gm::ComponentRef(&subscriber), handler});
}

void SensorEvent::unsubscribe(gm::Component& subscriber, Handler handler) {
    const gm::ComponentRef who(&subscriber);
    // Clears every matching entry, so a pair subscribed twice is gone after one call.
    for (Subscription& s : subscriptions_)
        if (s.subscriber == who && s.handler == handler) s.handler = nullptr;
    if (!raising_) std::erase_if(subscriptions_, [](const Subscription& s) { return !s.handler; });
}

std::size_t SensorEvent::subscriberCount() const {
    return static_cast<std::size_t>(
        std::count_if(subscriptions_.begin(), subscriptions_.end(),
                      [](const Subscription& s) { return s.handler && s.subscriber; }));
}

void SensorEvent::raise(Sensor& sender) {
    if (raising_) return;  // a handler setting the sensor again does not raise it again inside itself
    raising_ = true;
    // By index: a handler subscribing grows the list (and may move it) while this walks it.
    const std::size_t count = subscriptions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, since a handler that subscribes may reallocate the vector and leave a reference
        // dangling.
        const Subscription s = subscriptions_[i];
        gm::Component* subscriber = s.subscriber.get();
        if (s.handler && subscriber && !subscriber->destroyed()) s.handler(*subscriber, sender);
    }
    raising_ = false;
    std::erase_if(subscriptions_, [](const Subscription& s) { return !s.handler || !s.subscriber; });
}

void Sensor::IsTriggered(bool value) {
    if (value == triggered) return;
    // Stored before the raise, so handlers reading the sensor already see true.
    triggered = value;
    if (value) Triggered.raise(*this);
}
