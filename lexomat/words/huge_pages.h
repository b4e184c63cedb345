// Storage for large tables probed at random, asking the system for huge
// pages: with small pages most probes of a table of many megabytes would
// also miss the address translation cache.
#pragma once

#include <cstddef>
#include <new>

namespace lexomat {

// At least `bytes` bytes aligned for any type; throws std::bad_alloc. Huge
// pages are asked for (a hint the system may ignore) once the size is worth
// one.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block, std::size_t bytes) noexcept;

template <typename T>
struct HugePageAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t) * 2);

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocateLarge(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { freeLarge(block, count * sizeof(T)); }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

}  // namespace lexomat
