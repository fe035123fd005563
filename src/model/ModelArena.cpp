#include "model/ModelArena.h"

#include <cstdint>
#include <new>

#include "base/PageMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_MODEL_ARENA_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_MODEL_ARENA_CHECKED 1
#endif
#endif

ModelArena::~ModelArena() {
  for (const Chunk& chunk : chunks_) pagememory::Free(chunk.data, chunk.size);
}

void* ModelArena::Allocate(std::size_t size, std::size_t align) {
#ifdef QV_MODEL_ARENA_CHECKED
  std::size_t rounded = 0;
  void* block = pagememory::Allocate(size == 0 ? 1 : size, &rounded);
  chunks_.push_back({block, rounded});
  reserved_ += rounded;
  (void)align;
  return block;
#else
  auto at = reinterpret_cast<std::uintptr_t>(next_);
  at = (at + align - 1) & ~static_cast<std::uintptr_t>(align - 1);
  if (next_ == nullptr || at + size > reinterpret_cast<std::uintptr_t>(end_)) {
    std::size_t rounded = 0;
    void* block = pagememory::Allocate(size > kChunkSize ? size : kChunkSize, &rounded);
    chunks_.push_back({block, rounded});
    reserved_ += rounded;
    if (size > kChunkSize) return block;  // a chunk of its own; the current one stays
    next_ = static_cast<char*>(block);
    end_ = next_ + rounded;
    at = reinterpret_cast<std::uintptr_t>(next_);
  }
  next_ = reinterpret_cast<char*>(at + size);
  return reinterpret_cast<void*>(at);
#endif
}
