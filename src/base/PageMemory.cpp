#include "base/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QV_PAGE_MEMORY_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_PAGE_MEMORY_CHECKED 1
#endif
#endif

namespace pagememory {

#ifdef QV_PAGE_MEMORY_CHECKED

// Under AddressSanitizer exact heap blocks, so that every overrun is caught.
void* Allocate(std::size_t size, std::size_t* rounded) {
  if (rounded != nullptr) *rounded = size;
  return ::operator new(size == 0 ? 1 : size);
}

void Free(void* memory, std::size_t) { ::operator delete(memory); }

void AdviseHugePages(const void*, std::size_t) {}

#else

void* Allocate(std::size_t size, std::size_t* rounded) {
  if (size < kHugePageSize) {
    if (rounded != nullptr) *rounded = size;
    return ::operator new(size == 0 ? 1 : size);
  }
  const std::size_t whole = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  const std::size_t mapped = whole + kHugePageSize;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + whole) munmap(reinterpret_cast<void*>(aligned + whole), end - (aligned + whole));
  void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(memory, whole, MADV_HUGEPAGE);
#endif
  if (rounded != nullptr) *rounded = whole;
  return memory;
}

void Free(void* memory, std::size_t size) {
  if (memory == nullptr) return;
  if (size < kHugePageSize) {
    ::operator delete(memory);
  } else {
    munmap(memory, size);
  }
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

#endif

}  // namespace pagememory
