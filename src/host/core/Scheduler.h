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
    // periodSeconds 0: once. Calls due in the same frame run in order of due time, then of scheduling.
    void invoke(Component& target, Name method, double delaySeconds, double periodSeconds);
    void cancel(const Component& target, Name method);
    void cancelAll(const Component& target);
    bool isInvoking(const Component& target, Name method) const;
    std::size_t pendingCalls() const;

    void destroyLater(ObjectRef object, double delaySeconds);
    void destroyLater(ComponentRef component, double delaySeconds);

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
    struct Call {
        ComponentRef target;
        Name method;
        std::int64_t due;
        std::int64_t period;  // 0: once
        std::uint64_t order;
        bool cancelled = false;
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

    void resume(Running& r);
    void finishIfDone(Running& r);
    void markStopped(Running& r);
    void sweep();

    Host& host_;
    std::vector<Call> calls_;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::unique_ptr<Running>> sequences_;
    std::vector<std::size_t> dueScratch_;  // reused by runDue
    std::uint64_t nextOrder_ = 0;
    std::uint64_t endPasses_ = 0;
    int runningPasses_ = 0;
};

}  // namespace gm
