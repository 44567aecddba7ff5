/*
 * Keeps Bullet's pair table and a second index, from each proxy to its partners, in step. Adding
 * and removing single pairs compare the pair count before and after Bullet's call, so the index
 * changes only when the table did. Taking a proxy out walks its own partner list instead of the
 * table. Once the last pair is gone after a crowded spell, the index and its pool are given back.
 */
#include "host/physics/PhysicsWorldPairCache.h"

#include <algorithm>
#include <cassert>

namespace gm::detail {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Bullet hands back the pair it has already, or none when the filter refuses it.
    if (getNumOverlappingPairs() != before) {
        (*partners_)[a].insert(b);
        (*partners_)[b].insert(a);
        peak_ = std::max(peak_, getNumOverlappingPairs());
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() != before) {
        unlink(a, b);
        unlink(b, a);
        releaseIfIdle();
    }
    return info;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const auto it = partners_->find(proxy);
    if (it == partners_->end()) return;
    for (btBroadphaseProxy* other : it->second) {
        ++visited_;
        if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
    }
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const auto it = partners_->find(proxy);
    if (it == partners_->end()) return;
    {
        // The list is moved out and its entry erased first, so the loop owns what it walks. The
        // base call is named outright because this class's own override would try to unlink the
        // proxy a second time. The inner block ends before releaseIfIdle, since the list's nodes
        // live in the pool that may be released there.
        const Partners mine = std::move(it->second);
        partners_->erase(it);
        for (btBroadphaseProxy* other : mine) {
            ++visited_;
            unlink(other, proxy);
            btHashedOverlappingPairCache::removeOverlappingPair(proxy, other, dispatcher);
        }
    }
    releaseIfIdle();
}

void PairCache::releaseIfIdle() {
    if (getNumOverlappingPairs() != 0 || peak_ < kReleaseAbove) return;
    // The order matters: the map must be destroyed before the pool takes back its memory, then
    // made anew on the empty pool.
    partners_.reset();
    memory_.release();
    partners_.emplace(&memory_);
    peak_ = 0;
}

void PairCache::unlink(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const auto it = partners_->find(a);
    assert(it != partners_->end() && "every pair in the cache is listed under both of its proxies");
    if (it == partners_->end()) return;
    it->second.erase(b);
    if (it->second.empty()) partners_->erase(it);
}

}  // namespace gm::detail
