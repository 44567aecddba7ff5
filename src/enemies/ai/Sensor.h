#pragma once
// The base of the zombie's sensors. A sensor reports whether it has its target (the behaviour
// manager of the host polls that once a frame, BehaviourManager.h) and raises Triggered when it
// starts to: only the change to triggered raises it, once per change; clearing is silent.
//
// Subscribers are weak: each is held by its component's handle, so one destroyed before the sensor
// is skipped (and forgotten) rather than called. A handler may subscribe or unsubscribe during a
// raise; those it adds are first called at the next raise. It must not destroy the sensor at once
// (Host::destroyImmediate) from inside the raise.
//
// The sensors of a zombie stop with it (ZombieLife.h): a dead zombie's sensors keep the state they
// had and raise nothing more, so the behaviour manager never switches a body back to the chase.

#include <cstdint>
#include <vector>

#include "host/ai/SensorBase.h"

class Sensor;

class SensorEvent {
public:
    using Handler = void (*)(gm::Component& subscriber, Sensor& sender);

    void subscribe(gm::Component& subscriber, Handler handler);
    void unsubscribe(gm::Component& subscriber, Handler handler);
    // For a method `void T::M(Sensor& sender)`: Triggered.subscribe<&T::M>(component).
    template <auto Method, class T>
    void subscribe(T& subscriber) {
        subscribe(subscriber, &call<Method, T>);
    }
    template <auto Method, class T>
    void unsubscribe(T& subscriber) {
        unsubscribe(subscriber, &call<Method, T>);
    }
    // Subscribers whose component still lives.
    std::size_t subscriberCount() const;

    void raise(Sensor& sender);

private:
    template <auto Method, class T>
    static void call(gm::Component& subscriber, Sensor& sender) {
        (static_cast<T&>(subscriber).*Method)(sender);
    }
    struct Subscription {
        gm::ComponentRef subscriber;
        Handler handler;  // null: unsubscribed during a raise, dropped after it
    };
    std::vector<Subscription> subscriptions_;
    bool raising_ = false;
};

class Sensor : public gm::ai::SensorBase {
    GM_COMPONENT(Sensor)
public:
    SensorEvent Triggered;
    // Level-data field "isTriggered". Writing it directly clears or sets it silently; IsTriggered(true)
    // is the way that raises Triggered.
    bool triggered = false;
    std::int32_t priority = 1;  // for the behaviour layer; higher is more urgent

    bool IsTriggered() const { return triggered; }
    // A different value is stored; the change to true raises Triggered with this sensor as sender.
    void IsTriggered(bool value);
    std::int32_t Priority() const { return priority; }

    bool isTriggered() const override { return triggered; }
};
