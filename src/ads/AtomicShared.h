#pragma once
// AtomicShared<T>: a shared pointer that any thread may read and replace atomically.
//
// Built on the standard's atomic operations for shared_ptr (atomic_load / atomic_exchange /
// atomic_compare_exchange). libstdc++ 12's std::atomic<std::shared_ptr> guards its pointer
// with a bit lock that ThreadSanitizer cannot see, so every use shows up as a race; these
// operations are equally atomic and stay checkable.
#include <atomic>
#include <memory>

template <class T> class AtomicShared {
public:
    AtomicShared() = default;
    AtomicShared(std::shared_ptr<T> p) : p_(std::move(p)) {}
    AtomicShared(const AtomicShared&) = delete;
    AtomicShared& operator=(const AtomicShared&) = delete;

    std::shared_ptr<T> load() const {
        return std::atomic_load_explicit(&p_, std::memory_order_acquire);
    }
    void store(std::shared_ptr<T> v) {
        std::atomic_store_explicit(&p_, std::move(v), std::memory_order_release);
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> v) {
        return std::atomic_exchange_explicit(&p_, std::move(v), std::memory_order_acq_rel);
    }
    /// Replaces the pointer by `desired` if it still is `expected`; otherwise loads it into
    /// `expected`.
    bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_strong_explicit(&p_, &expected, std::move(desired),
                                                            std::memory_order_acq_rel,
                                                            std::memory_order_acquire);
    }
    AtomicShared& operator=(std::shared_ptr<T> v) {
        store(std::move(v));
        return *this;
    }

private:
    std::shared_ptr<T> p_;
};
