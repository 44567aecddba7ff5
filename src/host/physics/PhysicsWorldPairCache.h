#pragma once
// The broadphase's pair cache for the physics world: Bullet's hashed cache, which finds the pairs of
// an object being taken out of the world by looking through every pair there is. A horde standing
// on one spot has n²/2 pairs, so taking all n out cost n³ there (3,000 zombies: about 10^10 pair
// looks). This one keeps each proxy's partners beside the cache, so that taking an object out costs
// the pairs it is in and nothing else. Private to the physics world.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace gm::detail {

class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    // The two steps of taking a proxy out (Bullet calls both, the first from removeCollisionObject,
    // the second from destroying the proxy): its pairs' contact data freed, then the pairs removed.
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Pairs looked at by the two calls above since the cache was made.
    std::uint64_t pairsVisited() const { return visited_; }
    // Proxies that have a partner listed (0 exactly when the cache holds no pair).
    std::size_t listedProxies() const { return partners_->size(); }

private:
    void unlink(btBroadphaseProxy* a, btBroadphaseProxy* b);  // forgets b as a's partner
    void releaseIfIdle();

    using Partners = std::pmr::unordered_set<btBroadphaseProxy*>;
    // A crowd's pairs begin and end every step: a pool keeps the partner lists' nodes from the heap.
    // The pool keeps every node it ever handed out until it is released, which it may be only while
    // none is in use: when the last pair goes after there were many (a horde gone), it is.
    static constexpr int kReleaseAbove = 4096;  // pairs at the most since the last release
    std::pmr::unsynchronized_pool_resource memory_;
    std::optional<std::pmr::unordered_map<btBroadphaseProxy*, Partners>> partners_{std::in_place, &memory_};
    int peak_ = 0;
    std::uint64_t visited_ = 0;
};

}  // namespace gm::detail
