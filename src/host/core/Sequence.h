#pragma once
// Timed sequences: C++20 coroutines owned by the host and tied to a component.
//
//     gm::Sequence Spawner::DoSpawn() {
//         while (true) {
//             spawnOne();
//             co_await gm::wait(2.5);          // game seconds: slower under slow time, frozen at scale 0
//         }
//     }
//     ...
//     startSequence(DoSpawn());                // by reference
//     startSequence("DoSpawn");                // by name, when registered with t.method<&Spawner::DoSpawn>
//
// The first step runs at once, inside startSequence. A sequence resumes between frames: wait() and
// nextFrame() after the every-frame hooks, endOfFrame() after rendering, until() is polled after the
// every-frame hooks. A sequence stops when it returns, when stopped by name or all at once, and when
// its component's object becomes inactive or is destroyed (it is then destroyed without resuming, so
// locals are released but no code after the pending co_await runs).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace gm {

class Host;

// Where sequences' coroutine frames live: freed frames are kept by size (in steps of 64 bytes, up to
// 2 kB, a few hundred of each) and handed out again, so that a zombie starting its attack every
// second allocates nothing once the first few have run. Larger frames go to the heap. One thread.
namespace sequenceframes {
void* allocate(std::size_t bytes);
void release(void* frame, std::size_t bytes) noexcept;
}  // namespace sequenceframes

enum class WaitKind : std::uint8_t { None, GameTime, NextFrame, EndOfFrame, Until };

class Sequence {
public:
    struct promise_type {
        Host* host = nullptr;  // set by the host before the first step
        WaitKind wait = WaitKind::None;
        std::int64_t dueTicks = 0;   // GameTime: resume once game time reaches this
        std::uint64_t resumeAt = 0;  // NextFrame: first frame count, EndOfFrame: first end-of-frame pass
        bool (*untilTest)(void*) = nullptr;  // Until: resume once untilTest(untilContext) holds
        void* untilContext = nullptr;
        std::exception_ptr failure;

        static void* operator new(std::size_t bytes) { return sequenceframes::allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            sequenceframes::release(frame, bytes);
        }

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to its new owner (the host).
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Owns nothing, so nothing is destroyed when it is: GCC 12 destroys temporaries of a co_await
// expression twice, which is harmless only for trivially destructible ones.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool (*test)(void*) = nullptr;
    void* context = nullptr;
    bool await_ready() const { return kind == WaitKind::Until && test(context); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Suspends for `seconds` of game time (>= 0). wait(0) resumes later in the same frame's sequence pass
// at the earliest, never inside the current step.
inline detail::WaitAwaiter wait(double seconds) {
    return {WaitKind::GameTime, seconds};
}
// Suspends until the sequence pass of the next frame (the first frame, when started between frames),
// also while the time scale is 0.
inline detail::WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame};
}
// Suspends until the end of this frame, after rendering (or of the next frame, when already there).
inline detail::WaitAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame};
}
// Continues at once if `condition` holds, else checks it once a frame after the every-frame hooks.
// The condition is a named callable that lives in the sequence, so nothing owning is built inside
// the co_await:
//     auto loaded = [op] { return op->isDone(); };
//     co_await gm::until(loaded);
template <class F>
detail::WaitAwaiter until(F& condition) {
    return {WaitKind::Until, 0, [](void* c) { return static_cast<bool>((*static_cast<F*>(c))()); },
            const_cast<void*>(static_cast<const void*>(&condition))};
}
// clang-format 14 would run the requires clause into the declaration.
// clang-format off
template <class F>
    requires(!std::is_lvalue_reference_v<F>)
detail::WaitAwaiter until(F&&) {
    static_assert(sizeof(F) == 0, "name the condition first: auto ready = [..] {..}; co_await gm::until(ready);");
    return {};
}
// clang-format on

}  // namespace gm
