#include "host/core/Handle.h"

#include <cstdio>
#include <cstdlib>

namespace gm::detail {

std::uint32_t SlotTable::acquire(void* ptr, std::uint32_t& generationOut) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].ptr = ptr;
    generationOut = slots_[index].generation;
    return index;
}

void SlotTable::release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.ptr = nullptr;
    if (++s.generation == 0) s.generation = 1;  // wrapped: skip the empty generation
    free_.push_back(index);
}

SlotTable& objectSlots() {
    static SlotTable table;
    return table;
}

SlotTable& componentSlots() {
    static SlotTable table;
    return table;
}

void emptyReferenceDereferenced(std::string_view typeName) {
    // Straight to stderr: a handle knows no host, so there is no log to write to.
    std::fprintf(stderr, "fatal: empty reference to %.*s dereferenced\n", static_cast<int>(typeName.size()),
                 typeName.data());
    std::abort();
}

}  // namespace gm::detail
