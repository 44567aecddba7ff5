/*
 * Forwards a component's requests to its object, the host and the host's scheduler, which does the
 * timing of delayed calls and sequences. Nearly everything here goes through object_, which is
 * null until the component is attached, so a constructor must not call these methods.
 */
#include "host/core/Component.h"

#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm {

const TypeInfo& Component::staticType() {
    static TypeInfo info("Component", nullptr, 0, nullptr);
    // The static initialiser makes finish run exactly once, on the first call.
    static const bool finished = (info.finish(), true);
    (void)finished;
    return info;
}

Transform& Component::transform() const {
    return object_->transform();
}

Host& Component::host() const {
    return object_->host();
}

void Component::setEnabled(bool enabled) {
    // Goes through the host instead of writing enabled_ directly, since enabling also involves
    // hooks and pass lists.
    object_->host().setComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return !dead_ && enabled_ && object_->activeInHierarchy();
}

int Component::sendMessage(Name method, const Value& arg, Receiver receiver) {
    return host().send(object_, method, arg, receiver);
}

int Component::broadcastMessage(Name method, const Value& arg, Receiver receiver) {
    return host().broadcast(object_, method, arg, receiver);
}

void Component::invoke(Name method, double delaySeconds) {
    host().scheduler().invoke(*this, method, delaySeconds, 0);
}

void Component::invokeRepeating(Name method, double delaySeconds, double periodSeconds) {
    // Written as a negation so that NaN is refused too. A period of 0 must not get through,
    // because invoke uses it to mean a single call.
    if (!(periodSeconds > 0)) {
        host().log().error("repeating call \"" + method.text() + "\" of " + type_->name() +
                           " needs a period above 0 s; not scheduled");
        return;
    }
    host().scheduler().invoke(*this, method, delaySeconds, periodSeconds);
}

void Component::cancelInvoke(Name method) {
    host().scheduler().cancel(*this, method);
}

void Component::cancelInvoke() {
    host().scheduler().cancelAll(*this);
}

bool Component::isInvoking(Name method) const {
    return host().scheduler().isInvoking(*this, method);
}

void Component::startSequence(Sequence sequence) {
    host().scheduler().start(*this, Name(), std::move(sequence));
}

bool Component::startSequence(Name method, const Value& arg) {
    const MethodInfo* m = type_->method(method);
    // Refuses unknown names and also methods that exist but are not marked as starting a sequence,
    // so no ordinary method is run by mistake.
    if (!m || !m->startsSequence) {
        host().log().error(type_->name() + " has no sequence \"" + method.text() + "\"");
        return false;
    }
    return host().call(*this, method, arg);
}

void Component::stopSequence(Name method) {
    host().scheduler().stop(*this, method);
}

void Component::stopAllSequences() {
    host().scheduler().stopAll(*this);
}

namespace detail {
// Files the sequence under name, the key that stopSequence(name) hands to the scheduler;
// startSequence(Sequence) files its own under an empty Name.
void startNamedSequence(Component& c, Name name, Sequence seq) {
    c.host().scheduler().start(c, name, std::move(seq));
}
}  // namespace detail

}  // namespace gm
