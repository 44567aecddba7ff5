#pragma once
// An unordered list of live members (renderers, lights, widgets) that a system walks every frame.
// Each member keeps its place in the list in its own `registrySlot_` (-1 while absent), so adding and
// removing take constant time: a removal moves the last member into the freed place.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gm::slotlist {

template <class T>
void add(std::vector<T*>& list, T* item, std::int32_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(list.size());
    list.push_back(item);
}

template <class T>
void remove(std::vector<T*>& list, std::int32_t& slot) {
    if (slot < 0) return;
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->registrySlot_ = slot;
    list.pop_back();
    slot = -1;
}

}  // namespace gm::slotlist
