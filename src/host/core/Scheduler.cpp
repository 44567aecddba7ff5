#include "host/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "host/core/Host.h"

namespace gm {

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    Sequence::promise_type& p = h.promise();
    p.wait = kind;
    switch (kind) {
        case WaitKind::GameTime:
            p.dueTicks = p.host->clock().ticks() + std::max<std::int64_t>(0, secondsToTicks(seconds));
            break;
        case WaitKind::NextFrame: p.resumeAt = p.host->clock().frameCount() + (p.host->inFrame() ? 1 : 0); break;
        case WaitKind::EndOfFrame: p.resumeAt = p.host->scheduler().endOfFramePasses() + 1; break;
        case WaitKind::Until:
            p.untilTest = test;
            p.untilContext = context;
            break;
        case WaitKind::None: break;
    }
}

Scheduler::~Scheduler() { clear(); }

// ---- delayed calls -------------------------------------------------------------------------------

void Scheduler::invoke(Component& target, Name method, double delaySeconds, double periodSeconds) {
    if (target.destroyed()) return;
    if (!target.type().method(method)) {
        host_.log().error("delayed call \"" + method.text() + "\": " + target.type().name() + " has no such method");
        return;
    }
    const std::int64_t now = host_.clock().ticks();
    calls_.push_back({ComponentRef(&target), method, now + std::max<std::int64_t>(0, secondsToTicks(delaySeconds)),
                      periodSeconds > 0 ? std::max<std::int64_t>(1, secondsToTicks(periodSeconds)) : 0, nextOrder_++});
}

void Scheduler::cancel(const Component& target, Name method) {
    for (Call& c : calls_)
        if (c.method == method && c.target.id() == target.handleId()) c.cancelled = true;
}

void Scheduler::cancelAll(const Component& target) {
    for (Call& c : calls_)
        if (c.target.id() == target.handleId()) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& target, Name method) const {
    for (const Call& c : calls_)
        if (!c.cancelled && c.method == method && c.target.id() == target.handleId() && c.target) return true;
    return false;
}

std::size_t Scheduler::pendingCalls() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled && c.target; }));
}

void Scheduler::destroyLater(ObjectRef object, double delaySeconds) {
    destroys_.push_back({object, {}, host_.clock().ticks() + secondsToTicks(delaySeconds)});
}

void Scheduler::destroyLater(ComponentRef component, double delaySeconds) {
    destroys_.push_back({{}, component, host_.clock().ticks() + secondsToTicks(delaySeconds)});
}

// ---- sequences -----------------------------------------------------------------------------------

void Scheduler::start(Component& owner, Name name, Sequence sequence) {
    if (!sequence.valid()) return;
    const std::string label = name.empty() ? std::string("(unnamed)") : name.text();
    if (owner.destroyed()) return;
    if (!owner.object().activeInHierarchy()) {
        host_.log().error("sequence \"" + label + "\" of " + owner.type().name() + " not started: \"" +
                          owner.object().path() + "\" is inactive");
        return;
    }
    auto r = std::make_unique<Running>();
    r->owner = ComponentRef(&owner);
    r->ownerRaw = &owner;
    r->name = name;
    r->handle = sequence.release();
    r->handle.promise().host = &host_;
    ++owner.sequenceCount_;
    Running& ref = *r;
    sequences_.push_back(std::move(r));
    resume(ref);
}

void Scheduler::resume(Running& r) {
    r.resuming = true;
    ++host_.hookDepth_;
    r.handle.resume();
    --host_.hookDepth_;
    r.resuming = false;
    finishIfDone(r);
}

void Scheduler::finishIfDone(Running& r) {
    if (!r.handle) return;
    if (!r.handle.done() && !r.stopped) return;
    if (r.handle.done() && r.handle.promise().failure) {
        std::string what = "unknown failure";
        try {
            std::rethrow_exception(r.handle.promise().failure);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        host_.log().error("sequence \"" + (r.name.empty() ? std::string("(unnamed)") : r.name.text()) + "\" stopped: " +
                          what);
    }
    r.handle.destroy();
    r.handle = {};
    r.stopped = true;
    // The owner's memory outlives its sequences: the host frees destroyed components only between
    // passes, and resume() counts as one.
    --r.ownerRaw->sequenceCount_;
}

void Scheduler::markStopped(Running& r) {
    if (!r.handle || r.stopped) return;
    r.stopped = true;
    // A sequence that stops itself (or its object) is destroyed when its current step suspends.
    if (!r.resuming) finishIfDone(r);
}

void Scheduler::stop(const Component& owner, Name name) {
    for (auto& r : sequences_)
        if (r->ownerRaw == &owner && r->name == name && r->handle) markStopped(*r);
}

void Scheduler::stopAll(const Component& owner) {
    if (owner.sequenceCount_ == 0) return;
    for (auto& r : sequences_)
        if (r->ownerRaw == &owner && r->handle) markStopped(*r);
}

void Scheduler::stopAllOn(const SceneObject& object) {
    bool any = false;
    for (const auto& c : object.components_)
        if (c->sequenceCount_ > 0) any = true;
    if (!any) return;
    for (auto& r : sequences_)
        if (r->handle && &r->ownerRaw->object() == &object) markStopped(*r);
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](const auto& r) { return r->handle && !r->stopped; }));
}

void Scheduler::sweep() {
    if (runningPasses_ > 0) return;
    std::erase_if(sequences_, [](const std::unique_ptr<Running>& r) { return !r->handle; });
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target; });
}

// ---- passes --------------------------------------------------------------------------------------

void Scheduler::runDue() {
    ++runningPasses_;
    const std::int64_t now = host_.clock().ticks();

    // Delayed destruction first: what is destroyed now is gone before calls and sequences run.
    if (!destroys_.empty()) {
        std::vector<PendingDestroy> due;
        std::erase_if(destroys_, [&](const PendingDestroy& d) {
            if (d.due > now) return false;
            due.push_back(d);
            return true;
        });
        for (const PendingDestroy& d : due) {
            if (d.object) host_.destroy(d.object.get());
            if (d.component) host_.destroy(d.component.get());
        }
    }

    // Calls scheduled while this pass runs wait for the next one.
    std::vector<std::size_t>& dueCalls = dueScratch_;
    dueCalls.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now) dueCalls.push_back(i);
    std::sort(dueCalls.begin(), dueCalls.end(), [&](std::size_t a, std::size_t b) {
        return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].order < calls_[b].order;
    });
    for (std::size_t i : dueCalls) {
        Call& c = calls_[i];
        if (c.cancelled) continue;  // cancelled by an earlier call in this pass
        Component* target = c.target.get();
        if (!target) {
            c.cancelled = true;
            continue;
        }
        const Name method = c.method;
        if (c.period > 0) {
            c.due += c.period;
        } else {
            c.cancelled = true;
        }
        host_.call(*target, method);  // may grow calls_: c is not used after this
    }

    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *sequences_[i];
        if (!r.handle || r.stopped || r.resuming) continue;
        Sequence::promise_type& p = r.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::GameTime: ready = now >= p.dueTicks; break;
            case WaitKind::NextFrame: ready = host_.clock().frameCount() >= p.resumeAt; break;
            case WaitKind::Until: ready = p.untilTest && p.untilTest(p.untilContext); break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (!ready) continue;
        p.wait = WaitKind::None;
        p.untilTest = nullptr;
        resume(r);
    }
    --runningPasses_;
    sweep();
}

void Scheduler::runEndOfFrame() {
    ++runningPasses_;
    ++endPasses_;
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *sequences_[i];
        if (!r.handle || r.stopped || r.resuming) continue;
        Sequence::promise_type& p = r.handle.promise();
        if (p.wait != WaitKind::EndOfFrame || endPasses_ < p.resumeAt) continue;
        p.wait = WaitKind::None;
        resume(r);
    }
    --runningPasses_;
    sweep();
}

void Scheduler::clear() {
    for (auto& r : sequences_) {
        if (r->handle) r->handle.destroy();  // owners may be gone already: their counts no longer matter
    }
    sequences_.clear();
    calls_.clear();
    destroys_.clear();
}

}  // namespace gm
