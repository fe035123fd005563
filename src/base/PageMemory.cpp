#include "base/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QV_PAGE_MEMORY_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_PAGE_MEMORY_POISONED 1
#endif
#endif

#ifdef QV_PAGE_MEMORY_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace pagememory {

namespace {

// Mapped bytes kept after a mapped chunk: one page under the sanitizer (left
// poisoned, so that an overrun hits it), none otherwise.
std::size_t GuardBytes() {
#ifdef QV_PAGE_MEMORY_POISONED
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
#else
  return 0;
#endif
}

}  // namespace

void* Allocate(std::size_t size, std::size_t* rounded) {
  if (size < kHugePageSize) {
    if (rounded != nullptr) *rounded = size;
    return ::operator new(size == 0 ? 1 : size);
  }
  const std::size_t whole = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  // One huge page more than needed, so that a 2 MiB aligned start lies inside;
  // the slack before it and after the chunk (and its guard) is given back.
  // mmap gives whole pages, so at least one page of slack follows the chunk.
  const std::size_t mapped = whole + kHugePageSize;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  const std::uintptr_t kept = aligned + whole + GuardBytes();
  if (end > kept) munmap(reinterpret_cast<void*>(kept), end - kept);
  void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(memory, whole, MADV_HUGEPAGE);
#endif
#ifdef QV_PAGE_MEMORY_POISONED
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(aligned + whole), GuardBytes());
#endif
  if (rounded != nullptr) *rounded = whole;
  return memory;
}

void Free(void* memory, std::size_t size) {
  if (memory == nullptr) return;
  if (size < kHugePageSize) {
    ::operator delete(memory);
    return;
  }
#ifdef QV_PAGE_MEMORY_POISONED
  // The next mapping at these addresses must not inherit the poison.
  ASAN_UNPOISON_MEMORY_REGION(memory, size + GuardBytes());
#endif
  munmap(memory, size + GuardBytes());
}

void AdviseHugePages(const void* memory, std::size_t size) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  const std::uintptr_t last = (start + size) / kHugePageSize * kHugePageSize;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)size;
#endif
}

}  // namespace pagememory
