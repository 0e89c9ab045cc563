// A global that one thread writes and another reads without a lock: every load and store is
// one whole, relaxed atomic access. No order between two such globals is promised, and none is
// needed: a frame may combine the values of two successive ticks.
#pragma once

#include <atomic>

template <typename T>
class RelaxedAtomic {
public:
    constexpr RelaxedAtomic(T initial = T()) : value(initial) {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    operator T() const { return value.load(std::memory_order_relaxed); }
    RelaxedAtomic& operator=(T newValue) {
        value.store(newValue, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value;
    static_assert(std::atomic<T>::is_always_lock_free, "shared globals must be plain words");
    static_assert(sizeof(T) <= 4, "shared globals are 32-bit words or bytes");
};
