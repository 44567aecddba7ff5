#pragma once
// Weak handles to scene objects and components: an index into a process-wide slot table plus the
// generation of that slot. Destroying the target bumps the generation, so every handle to it reads
// as empty from then on and can never reach a later occupant of the slot. Delayed calls, sequences,
// messages and component fields hold these, never raw pointers.

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gm {

class SceneObject;
class Component;

namespace detail {

class SlotTable {
public:
    struct Slot {
        void* ptr = nullptr;
        std::uint32_t generation = 1;  // 0 is never a live generation: it marks the empty handle
    };
    std::uint32_t acquire(void* ptr, std::uint32_t& generationOut);
    void release(std::uint32_t index);
    void* resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.ptr : nullptr;
    }
    std::size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

SlotTable& objectSlots();
SlotTable& componentSlots();

// Writes "fatal: empty reference to <type> dereferenced" to stderr and aborts, in every build: going
// on through a gone target would corrupt whatever now lives at that address.
[[noreturn, gnu::cold]] void emptyReferenceDereferenced(std::string_view typeName);

}  // namespace detail

// Identity of a live entity; both parts zero for the empty handle.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

// T is SceneObject or a component type (it may be incomplete where the Ref is declared). get() and
// the bool test read an empty handle as null; dereferencing one (-> or *) is a fatal error that
// names the type.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit by design, like a pointer
        if (target) id_ = handleOf(target);
    }
    // Upcast. The SceneObject tests come first so that an incomplete type is never asked about.
    // clang-format 14 would run the requires clause into the declaration.
    // clang-format off
    template <class U>
        requires(!std::is_same_v<T, SceneObject>) && (!std::is_same_v<U, SceneObject>) && (!std::is_same_v<T, U>) &&
                std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(other.id()) {}  // NOLINT: implicit like a pointer upcast
    // clang-format on

    T* get() const {
        if (id_.generation == 0) return nullptr;
        void* p = table().resolve(id_.index, id_.generation);
        if constexpr (std::is_same_v<T, SceneObject>) {
            return static_cast<SceneObject*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return target(); }
    T& operator*() const { return *target(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    HandleId id() const { return id_; }
    // For code that has checked the target's type itself (the type registry).
    static Ref fromId(HandleId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    // Only the dereferencing members name the type, so T need be complete only where they are used.
    T* target() const {
        T* p = get();
        if (!p) [[unlikely]] {
            if constexpr (std::is_same_v<T, SceneObject>) {
                detail::emptyReferenceDereferenced("SceneObject");
            } else {
                detail::emptyReferenceDereferenced(T::staticType().name());
            }
        }
        return p;
    }
    static detail::SlotTable& table() {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return detail::objectSlots();
        } else {
            return detail::componentSlots();
        }
    }
    static HandleId handleOf(const T* target) { return target->handleId(); }
    HandleId id_;
};

using ObjectRef = Ref<SceneObject>;
using ComponentRef = Ref<Component>;

}  // namespace gm
