// ModelArena: the memory of the finished item records of many messages,
// handed out from large chunks and freed all at once with the arena.
//
// Chunks are huge-page memory (base/PageMemory.h): the records of a large
// import are touched once, page by page, and one fault per 2 MiB instead of
// per 4 KiB is most of what holding them costs. Requests larger than a chunk
// get a chunk of their own; the current chunk stays current.
//
// Under AddressSanitizer the same bump allocation runs, but every chunk is
// poisoned when it is made and only the bytes of each request are unpoisoned;
// kGuardBytes poisoned bytes follow every request, so a read or write past
// one request (into the next one or the unused rest of the chunk) is caught.
//
// Allocation failure raises std::bad_alloc. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_MODEL_ARENA_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_MODEL_ARENA_POISONED 1
#endif
#endif

class ModelArena {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{2} << 20;
#ifdef QV_MODEL_ARENA_POISONED
  // Poisoned bytes after each request; requests start on the sanitizer's
  // 8-byte granules, so the shadow can tell two requests apart.
  static constexpr std::size_t kGuardBytes = 32;
  static constexpr std::size_t kMinAlign = 8;
#else
  static constexpr std::size_t kGuardBytes = 0;
  static constexpr std::size_t kMinAlign = 1;
#endif

  ModelArena() = default;
  ~ModelArena();
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;

  // `size` bytes aligned to `align`. REQUIRES: align is a power of two up to 64.
  void* Allocate(std::size_t size, std::size_t align);
  // Bytes held by the chunks.
  std::size_t Reserved() const noexcept { return reserved_; }

 private:
  struct Chunk {
    void* data;
    std::size_t size;
  };
  // A chunk of at least `size` bytes, recorded; poisoned under the sanitizer.
  Chunk NewChunk(std::size_t size);

  std::vector<Chunk> chunks_;
  // Free room of the current chunk, as addresses (next_ may pass end_ by the
  // guard after the last request).
  std::uintptr_t next_ = 0;
  std::uintptr_t end_ = 0;
  std::size_t reserved_ = 0;
};
