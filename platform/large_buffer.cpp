#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace kv {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a request is ordinary memory: a huge page would mostly stay empty.
constexpr std::size_t kLargeFrom = std::size_t(1) << 20;

std::size_t HugeRoom(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBuffer(std::size_t bytes) {
  if (bytes < kLargeFrom) return ::operator new(bytes == 0 ? 1 : bytes);
  if (bytes > std::size_t(-1) - kHugePage) throw std::bad_alloc();
  const std::size_t room = HugeRoom(bytes);
  void* p = std::aligned_alloc(kHugePage, room);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(p, room, MADV_HUGEPAGE);  // only a hint: without it the pages are small ones
#endif
  return p;
}

void FreeLargeBuffer(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kLargeFrom) ::operator delete(p);
  else std::free(p);
}

}  // namespace kv
