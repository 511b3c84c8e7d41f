// Memory for the large buffers of a run (a raw file's bytes, its decoded
// records): taken in whole huge pages where the system offers them, since
// filling fresh memory page by small page is slow and the buffers are kept
// from file to file anyway. Small requests take ordinary memory.
#pragma once

#include <cstddef>
#include <new>

namespace kv {

// Room for at least `bytes` bytes, suitably aligned for any type; throws
// std::bad_alloc when there is none.
void* AllocateLargeBuffer(std::size_t bytes);
void FreeLargeBuffer(void* p, std::size_t bytes) noexcept;

template <typename T>
struct LargeBufferAllocator {
  using value_type = T;
  LargeBufferAllocator() noexcept = default;
  template <typename U>
  LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeBuffer(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeLargeBuffer(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeBufferAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace kv
