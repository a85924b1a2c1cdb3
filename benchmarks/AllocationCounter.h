#pragma once
// Counts the heap allocations a stretch of code makes: the including benchmark replaces the
// global operator new (include this header in exactly one source file of an executable).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tfbench {

inline std::atomic<long long>& allocations() {
    static std::atomic<long long> n{0};
    return n;
}

/// Allocations made while it is alive.
class CountAllocations {
  public:
    CountAllocations() : start_(allocations().load()) {}
    long long count() const { return allocations().load() - start_; }

  private:
    long long start_;
};

} // namespace tfbench

void* operator new(std::size_t size) {
    tfbench::allocations().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    tfbench::allocations().fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::size_t(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
