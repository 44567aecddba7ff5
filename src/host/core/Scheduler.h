#pragma once
// Delayed calls and timed sequences of components, run by the host between frames. Both hold weak
// handles and look their component up again when they run. Delayed calls die with their object,
// not with its deactivation; sequences stop when their object becomes inactive or is destroyed.
// Both stand still at time scale 0 and run at half speed at 0.5.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Handle.h"
#include "host/core/Name.h"
#include "host/core/Sequence.h"

namespace gm {

class Host;
class Component;
class SceneObject;

class Scheduler {
public:
    explicit Scheduler(Host& host) : host_(host) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- delayed calls ---------------------------------------------------------------------
    // Pending calls at most, over every component. Play keeps a few hundred (a repeating retarget
    // per zombie, a few per gun, menu and panel); a method that schedules itself twice each time it
    // runs doubles the queue every frame and reaches this in 16 frames. Calls past it are refused
    // with one error line naming the component and method; further refusals stay silent until the
    // queue has drained to half of it, so a runaway loop writes one line, not one per call.
    static constexpr std::size_t kMaxPendingCalls = 65'536;

    // periodSeconds 0: once. Calls due in the same frame run in order of due time, then of scheduling.
    // Waiting calls are kept in order of due time, so a frame looks only at those due. Each
    // component's pending calls are also listed on their own, so cancelling and asking cost the
    // calls of that component only, however many others are pending; a component's calls are
    // cancelled as it is destroyed (Host::killComponent).
    void invoke(Component& target, Name method, double delaySeconds, double periodSeconds);
    void cancel(Component& target, Name method);
    void cancelAll(Component& target);
    bool isInvoking(const Component& target, Name method) const;
    std::size_t pendingCalls() const { return liveCalls_; }

    void destroyLater(ObjectRef object, double delaySeconds);
    void destroyLater(ComponentRef component, double delaySeconds);
    std::size_t pendingDestructions() const { return destroys_.size(); }

    // ---- sequences -------------------------------------------------------------------------
    // Runs the first step at once. `name` is empty for sequences started by reference.
    void start(Component& owner, Name name, Sequence sequence);
    void stop(const Component& owner, Name name);
    void stopAll(const Component& owner);
    void stopAllOn(const SceneObject& object);  // every sequence of the object's components
    std::size_t runningSequences() const;

    // ---- frame passes ----------------------------------------------------------------------
    void runDue();         // after the every-frame hooks: due calls and destructions, then sequences
    void runEndOfFrame();  // after rendering
    void clear();          // drops everything without running it (shutdown)
    std::uint64_t endOfFramePasses() const { return endPasses_; }

private:
    static constexpr std::int32_t kNone = -1;
    // One slot of calls_. Free slots are reused, so steady play schedules without allocating.
    struct Call {
        ComponentRef target;
        Name method;
        std::int64_t due = 0;           // clock ticks
        std::int64_t period = 0;        // clock ticks; 0: once
        std::uint64_t order = 0;        // scheduling order: breaks ties of due time
        std::int32_t prev = kNone;      // the target's other pending calls, a list headed by
        std::int32_t next = kNone;      // Component::firstCall_
        std::int32_t queuePos = kNone;  // index in queue_; kNone while it runs, and when free
        bool live = false;              // false: a free slot
    };
    struct DueCall {
        std::int32_t slot;
        std::uint64_t order;  // tells the call taken from the queue from a later one in the same slot
    };
    struct PendingDestroy {
        ObjectRef object;
        ComponentRef component;
        std::int64_t due;
    };
    struct Running {
        ComponentRef owner;
        Component* ownerRaw;  // valid while owner resolves; used to count sequences per component
        Name name;
        Sequence::Handle handle;
        bool resuming = false;
        bool stopped = false;
    };

    void release(std::int32_t slot, Component& target);  // off its target's list and the queue
    [[gnu::cold, gnu::noinline]] void reportFull(const Component& target, Name method);
    bool earlier(std::int32_t a, std::int32_t b) const {
        const Call& x = calls_[static_cast<std::size_t>(a)];
        const Call& y = calls_[static_cast<std::size_t>(b)];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    }
    void place(std::size_t at, std::int32_t slot);
    void queuePush(std::int32_t slot);
    void queueRemove(std::int32_t slot);
    void siftUp(std::size_t at);
    void siftDown(std::size_t at);

    void resume(Running& r);
    void finishIfDone(Running& r);
    void markStopped(Running& r);
    void sweep();

    Host& host_;
    std::vector<Call> calls_;
    std::vector<std::int32_t> freeCalls_;
    std::vector<std::int32_t> queue_;  // live calls waiting, a binary min-heap by (due, order)
    std::size_t liveCalls_ = 0;
    bool fullReported_ = false;  // refusals are silent until the queue drains to half its cap
    std::vector<PendingDestroy> destroys_;
    std::vector<std::unique_ptr<Running>> sequences_;
    static constexpr std::size_t kSpareSequences = 1024;
    std::vector<std::unique_ptr<Running>> spareSequences_;  // finished, kept for reuse
    std::vector<DueCall> dueScratch_;                       // reused by runDue
    std::vector<PendingDestroy> dueDestroys_;               // reused by runDue
    std::uint64_t nextOrder_ = 0;
    std::uint64_t endPasses_ = 0;
    int runningPasses_ = 0;
};

}  // namespace gm
