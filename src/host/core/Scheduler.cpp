/*
 * Runs delayed calls, delayed destruction and coroutine sequences in two passes, runDue and
 * runEndOfFrame. Calls sit in reusable slots that are linked into a list per target component and,
 * while waiting, into a heap whose front is due first. A sequence runs its first step inside
 * start; each wait then records in its promise what it waits for, and a later pass resumes it once
 * that holds. Cancelling or stopping may happen in the middle of a pass, so passes recheck each
 * entry before using it, and the sequence list is compacted only when no pass is running.
 */
#include "host/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "host/core/Host.h"

namespace gm {

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    Sequence::promise_type& p = h.promise();
    p.wait = kind;
    switch (kind) {
        case WaitKind::GameTime:
            // A negative wait counts as zero, which still suspends until a pass finds it due.
            p.dueTicks = p.host->clock().ticks() + std::max<std::int64_t>(0, secondsToTicks(seconds));
            break;
        case WaitKind::NextFrame:
            // Inside frame 10 this waits for frame 11. Outside a frame it stores the current
            // count, so the next runDue pass may resume it.
            p.resumeAt = p.host->clock().frameCount() + (p.host->inFrame() ? 1 : 0);
            break;
        case WaitKind::EndOfFrame:
            // The counter is raised at the start of an end-of-frame pass, so a sequence that waits
            // again during pass 5 gets 6 and is not resumed twice in one pass.
            p.resumeAt = p.host->scheduler().endOfFramePasses() + 1;
            break;
        case WaitKind::Until:
            // Only the pointers are stored, so the context must stay valid until the test has
            // passed or the sequence is gone.
            p.untilTest = test;
            p.untilContext = context;
            break;
        case WaitKind::None:
            break;
    }
}

Scheduler::~Scheduler() {
    clear();
}

// ---- delayed calls -------------------------------------------------------------------------------

void Scheduler::invoke(Component& target, Name method, double delaySeconds, double periodSeconds) {
    if (target.destroyed()) return;
    if (!target.type().method(method)) {
        host_.log().error("delayed call \"" + method.text() + "\": " + target.type().name() +
                          " has no such method");
        return;
    }
    if (liveCalls_ >= kMaxPendingCalls) {
        if (!fullReported_) reportFull(target, method);
        return;
    }
    // The report is armed again only once the load has fallen below half the limit, so a loop
    // hovering at the limit does not log on every refusal.
    if (liveCalls_ < kMaxPendingCalls / 2) fullReported_ = false;

    std::int32_t slot;
    if (!freeCalls_.empty()) {
        slot = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        slot = static_cast<std::int32_t>(calls_.size());
        calls_.emplace_back();
    }
    const std::int64_t now = host_.clock().ticks();
    // Taken only after a possible emplace_back, since growing calls_ could leave an earlier
    // reference dangling.
    Call& c = calls_[static_cast<std::size_t>(slot)];
    c.target = ComponentRef(&target);
    c.method = method;
    c.due = now + std::max<std::int64_t>(0, secondsToTicks(delaySeconds));
    // Zero marks a one-time call, so a positive period too short for one tick is raised to 1 and
    // still repeats.
    c.period = periodSeconds > 0 ? std::max<std::int64_t>(1, secondsToTicks(periodSeconds)) : 0;
    // Each scheduling gets its own number, which lets runDue tell this call from a later one in
    // the same slot.
    c.order = nextOrder_++;
    c.prev = kNone;
    // The new call becomes the head of the target's doubly linked list, so release can unlink it
    // without a search.
    c.next = target.firstCall_;
    c.live = true;
    if (c.next != kNone) calls_[static_cast<std::size_t>(c.next)].prev = slot;
    target.firstCall_ = slot;
    ++liveCalls_;
    queuePush(slot);
}

void Scheduler::reportFull(const Component& target, Name method) {
    fullReported_ = true;
    host_.log().error("delayed call \"" + method.text() + "\" of " + target.type().name() + " on \"" +
                      target.object().path() + "\" refused: " + std::to_string(kMaxPendingCalls) +
                      " calls are pending (a call loop?)");
}

void Scheduler::release(std::int32_t slot, Component& target) {
    Call& c = calls_[static_cast<std::size_t>(slot)];
    if (c.prev != kNone) {
        calls_[static_cast<std::size_t>(c.prev)].next = c.next;
    } else {
        target.firstCall_ = c.next;
    }
    if (c.next != kNone) calls_[static_cast<std::size_t>(c.next)].prev = c.prev;
    // A call that runDue has already taken out of the queue has no place there but still has to
    // leave the target's list.
    if (c.queuePos != kNone) queueRemove(slot);
    c.target = {};
    c.live = false;
    freeCalls_.push_back(slot);
    --liveCalls_;
}

void Scheduler::cancel(Component& target, Name method) {
    for (std::int32_t s = target.firstCall_; s != kNone;) {
        const Call& c = calls_[static_cast<std::size_t>(s)];
        // Read before release, so the walk does not depend on what a freed slot still holds.
        const std::int32_t next = c.next;
        if (c.method == method) release(s, target);
        s = next;
    }
}

void Scheduler::cancelAll(Component& target) {
    while (target.firstCall_ != kNone) release(target.firstCall_, target);
}

bool Scheduler::isInvoking(const Component& target, Name method) const {
    for (std::int32_t s = target.firstCall_; s != kNone;) {
        const Call& c = calls_[static_cast<std::size_t>(s)];
        if (c.method == method) return true;
        s = c.next;
    }
    return false;
}

// The queue is a binary heap of slots whose calls know their place in it, so a cancelled call
// leaves it at once instead of lingering until its due time.
void Scheduler::place(std::size_t at, std::int32_t slot) {
    queue_[at] = slot;
    calls_[static_cast<std::size_t>(slot)].queuePos = static_cast<std::int32_t>(at);
}

void Scheduler::queuePush(std::int32_t slot) {
    queue_.push_back(slot);
    siftUp(queue_.size() - 1);
}

// Fills the gap with the last slot, which may belong higher or lower than the removed one. With
// due times 1, 10, 2, 11, 12, 3, removing 11 puts 3 below 10, so it has to move up, giving 1, 3,
// 2, 10, 12.
void Scheduler::queueRemove(std::int32_t slot) {
    Call& c = calls_[static_cast<std::size_t>(slot)];
    const std::size_t at = static_cast<std::size_t>(c.queuePos);
    c.queuePos = kNone;
    const std::int32_t last = queue_.back();
    queue_.pop_back();
    // Here the removed slot was itself the last, and index at no longer exists in the queue.
    if (at == queue_.size()) return;  // it was the last one
    place(at, last);
    if (at > 0 && earlier(last, queue_[(at - 1) / 2])) {
        siftUp(at);
    } else {
        siftDown(at);
    }
}

void Scheduler::siftUp(std::size_t at) {
    // The moving slot is held aside while later ones shift down into the gap, and it is written
    // once at its final place.
    const std::int32_t slot = queue_[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!earlier(slot, queue_[parent])) break;
        place(at, queue_[parent]);
        at = parent;
    }
    place(at, slot);
}

void Scheduler::siftDown(std::size_t at) {
    const std::int32_t slot = queue_[at];
    const std::size_t n = queue_.size();
    for (;;) {
        std::size_t child = 2 * at + 1;
        if (child >= n) break;
        // The earlier of the two children must move up, or it would end up below its later
        // sibling.
        if (child + 1 < n && earlier(queue_[child + 1], queue_[child])) ++child;
        if (!earlier(queue_[child], slot)) break;
        place(at, queue_[child]);
        at = child;
    }
    place(at, slot);
}

void Scheduler::destroyLater(ObjectRef object, double delaySeconds) {
    // One of the two references is left empty, and runDue acts on the one that is set. A negative
    // delay gives a time already past, so the next pass takes it.
    destroys_.push_back({object, {}, host_.clock().ticks() + secondsToTicks(delaySeconds)});
}

void Scheduler::destroyLater(ComponentRef component, double delaySeconds) {
    destroys_.push_back({{}, component, host_.clock().ticks() + secondsToTicks(delaySeconds)});
}

// ---- sequences -----------------------------------------------------------------------------------

namespace sequenceframes {
namespace {
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 kB are kept
constexpr std::size_t kKeptPerClass = 512;
struct Free {
    Free* next;
};
struct Shelf {
    Free* head = nullptr;
    std::size_t count = 0;
};
// Each thread has its own shelves, so no lock is needed. At most 512 frames in each of 32 classes
// are kept, about 16.5 MiB per thread if all are full.
thread_local Shelf shelves[kClasses];
std::size_t classOf(std::size_t bytes) {
    // Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31. Zero wraps round to a huge value
    // and so takes the plain allocation path.
    return (bytes + kStep - 1) / kStep - 1;
}
}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (c >= kClasses) return ::operator new(bytes);
    Shelf& shelf = shelves[c];
    if (Free* f = shelf.head) {
        shelf.head = f->next;
        --shelf.count;
        return f;
    }
    // The block is rounded up to its class size, so any later frame of that class fits: 100 bytes
    // gets 128.
    return ::operator new((c + 1) * kStep);
}

// The size must be the one given to allocate, since it alone decides which shelf the block joins.
void release(void* frame, std::size_t bytes) noexcept {
    const std::size_t c = classOf(bytes);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Shelf& shelf = shelves[c];
    if (shelf.count >= kKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    // The link is built inside the unused frame itself, so the free list needs no memory of its
    // own.
    shelf.head = new (frame) Free{shelf.head};
    ++shelf.count;
}
}  // namespace sequenceframes

void Scheduler::start(Component& owner, Name name, Sequence sequence) {
    if (!sequence.valid()) return;
    if (owner.destroyed()) return;
    if (!owner.object().activeInHierarchy()) {
        const std::string label = name.empty() ? std::string("(unnamed)") : name.text();
        host_.log().error("sequence \"" + label + "\" of " + owner.type().name() + " not started: \"" +
                          owner.object().path() + "\" is inactive");
        return;
    }
    std::unique_ptr<Running> r;
    if (spareSequences_.empty()) {
        r = std::make_unique<Running>();
    } else {
        r = std::move(spareSequences_.back());
        spareSequences_.pop_back();
        *r = Running{};
    }
    r->owner = ComponentRef(&owner);
    r->ownerRaw = &owner;
    r->name = name;
    r->handle = sequence.release();
    // Set before the first resume, because a wait reached in that step reads the clock through it.
    r->handle.promise().host = &host_;
    ++owner.sequenceCount_;
    // Entries are allocated one by one, so this reference holds even if the step starts more
    // sequences and the list reallocates.
    Running& ref = *r;
    sequences_.push_back(std::move(r));
    resume(ref);
}

void Scheduler::resume(Running& r) {
    // While this is set, markStopped only flags the entry, because a coroutine must not be
    // destroyed while it is executing.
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
            // Rethrowing is the way to get at the text of a stored exception; one not derived from
            // std::exception keeps the general wording.
            std::rethrow_exception(r.handle.promise().failure);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        host_.log().error("sequence \"" + (r.name.empty() ? std::string("(unnamed)") : r.name.text()) +
                          "\" stopped: " + what);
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
    // The handle is tested before the owner is followed: an owner's memory is only sure to last as
    // long as its sequences do.
    for (auto& r : sequences_)
        if (r->handle && &r->ownerRaw->object() == &object) markStopped(*r);
}

std::size_t Scheduler::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](const auto& r) { return r->handle && !r->stopped; }));
}

void Scheduler::sweep() {
    // A running pass walks the list by index and holds references to entries, so nothing may be
    // moved or recycled under it.
    if (runningPasses_ > 0) return;
    // Finished entries are kept for the next sequences to start, up to a bound.
    std::size_t kept = 0;
    for (std::unique_ptr<Running>& r : sequences_) {
        if (r->handle) {
            // Live entries close up in their old order. An entry moved onto itself survives, as
            // unique_ptr releases before it resets.
            sequences_[kept++] = std::move(r);
        } else if (spareSequences_.size() < kSpareSequences) {
            spareSequences_.push_back(std::move(r));
        }
    }
    sequences_.resize(kept);
}

// ---- passes --------------------------------------------------------------------------------------

void Scheduler::runDue() {
    ++runningPasses_;
    const std::int64_t now = host_.clock().ticks();

    // Delayed destruction first: what is destroyed now is gone before calls and sequences run.
    if (!destroys_.empty()) {
        std::vector<PendingDestroy>& due = dueDestroys_;  // reused: no allocation once it has grown
        due.clear();
        // Due entries are copied out before anything is destroyed, so a destroy that queues
        // another delayed one does not disturb the list being walked.
        std::erase_if(destroys_, [&](const PendingDestroy& d) {
            if (d.due > now) return false;
            due.push_back(d);
            return true;
        });
        for (const PendingDestroy& d : due) {
            // A reference whose target has died in the meantime tests empty and is skipped.
            if (d.object) host_.destroy(d.object.get());
            if (d.component) host_.destroy(d.component.get());
        }
    }

    // The due calls leave the queue before the first runs, so calls scheduled while this pass runs,
    // and the next turn of a repeating call, wait for the next pass.
    dueScratch_.clear();
    while (!queue_.empty() && calls_[static_cast<std::size_t>(queue_.front())].due <= now) {
        const std::int32_t slot = queue_.front();
        queueRemove(slot);
        // The number goes along with the slot: if call 17 in slot 4 is cancelled during this pass
        // and the slot is reused by call 23, the numbers differ and the new call is not run early.
        dueScratch_.push_back({slot, calls_[static_cast<std::size_t>(slot)].order});
    }
    for (const DueCall& d : dueScratch_) {
        Call& c = calls_[static_cast<std::size_t>(d.slot)];
        if (!c.live || c.order != d.order) continue;  // cancelled by an earlier call in this pass
        // A live call's target is alive: the host cancels a component's calls as it dies.
        Component& target = *c.target;
        const Name method = c.method;
        if (c.period > 0) {
            // Counted from the planned time, not from now, so lateness does not shift the rhythm.
            // With period 10 and due 100, a pass at 135 runs it once and sets 110, which the next
            // pass finds due again.
            c.due += c.period;
            queuePush(d.slot);
        } else {
            // Released before the call, so the method can schedule itself again and isInvoking no
            // longer reports this turn.
            release(d.slot, target);
        }
        host_.call(target, method);  // may grow calls_: c is not used after this
    }

    // Sequences started during the pass land beyond this count; start has already run their first
    // step.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *sequences_[i];
        if (!r.handle || r.stopped || r.resuming) continue;
        Sequence::promise_type& p = r.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::GameTime:
                ready = now >= p.dueTicks;
                break;
            case WaitKind::NextFrame:
                ready = host_.clock().frameCount() >= p.resumeAt;
                break;
            case WaitKind::Until:
                ready = p.untilTest && p.untilTest(p.untilContext);
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the step may record its next wait, which clearing
        // afterwards would wipe out.
        p.wait = WaitKind::None;
        p.untilTest = nullptr;
        resume(r);
    }
    --runningPasses_;
    sweep();
}

void Scheduler::runEndOfFrame() {
    ++runningPasses_;
    // Raised before the loop, so waits made earlier in this frame match now and those made during
    // the pass wait for the next.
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
    // Living targets must forget their list heads, or a later cancelAll would index into the
    // emptied slots. Released slots hold no target and are passed over.
    for (const Call& c : calls_)
        if (Component* target = c.target.get()) target->firstCall_ = kNone;  // still alive: forget its list
    calls_.clear();
    freeCalls_.clear();
    queue_.clear();
    liveCalls_ = 0;
    fullReported_ = false;
    destroys_.clear();
}

}  // namespace gm
