#include "model/ModelArena.h"

#include "base/PageMemory.h"

#ifdef QV_MODEL_ARENA_POISONED
#include <sanitizer/asan_interface.h>
#define QV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QV_POISON(address, size) ((void)(address), (void)(size))
#define QV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

ModelArena::~ModelArena() {
  for (const Chunk& chunk : chunks_) {
    QV_UNPOISON(chunk.data, chunk.size);
    pagememory::Free(chunk.data, chunk.size);
  }
}

ModelArena::Chunk ModelArena::NewChunk(std::size_t size) {
  std::size_t rounded = 0;
  void* block = pagememory::Allocate(size, &rounded);
  try {
    chunks_.push_back({block, rounded});
  } catch (...) {
    pagememory::Free(block, rounded);
    throw;
  }
  reserved_ += rounded;
  QV_POISON(block, rounded);
  return chunks_.back();
}

void* ModelArena::Allocate(std::size_t size, std::size_t align) {
  if (align < kMinAlign) align = kMinAlign;
  const std::uintptr_t mask = ~static_cast<std::uintptr_t>(align - 1);
  std::uintptr_t at = (next_ + align - 1) & mask;
  if (next_ == 0 || at > end_ || size > end_ - at) {
    if (size > kChunkSize) {
      // A chunk of its own; the current one keeps its free room.
      const Chunk own = NewChunk(size);
      QV_UNPOISON(own.data, size);
      return own.data;
    }
    const Chunk fresh = NewChunk(kChunkSize);
    next_ = reinterpret_cast<std::uintptr_t>(fresh.data);
    end_ = next_ + fresh.size;
    at = next_;  // chunks are aligned far beyond 64
  }
  next_ = at + size + kGuardBytes;
  QV_UNPOISON(reinterpret_cast<void*>(at), size);
  return reinterpret_cast<void*>(at);
}
