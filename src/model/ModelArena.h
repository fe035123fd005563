// ModelArena: the memory of the finished item records of many messages,
// handed out from large chunks and freed all at once with the arena.
//
// Chunks are huge-page memory (blocks/PageMemory.h): the records of a large
// import are touched once, page by page, and one fault per 2 MiB instead of
// per 4 KiB is most of what holding them costs. Requests larger than a chunk
// get a chunk of their own. Under AddressSanitizer every request is its own
// heap block, so overruns are caught.
//
// Allocation failure raises std::bad_alloc. Not thread-safe.
#pragma once

#include <cstddef>
#include <vector>

class ModelArena {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{2} << 20;

  ModelArena() = default;
  ~ModelArena();
  ModelArena(const ModelArena&) = delete;
  ModelArena& operator=(const ModelArena&) = delete;

  // `size` bytes aligned to `align` (a power of two up to 64).
  void* Allocate(std::size_t size, std::size_t align);
  // Bytes held by the chunks.
  std::size_t Reserved() const noexcept { return reserved_; }

 private:
  struct Chunk {
    void* data;
    std::size_t size;
  };
  std::vector<Chunk> chunks_;
  // Unused under AddressSanitizer, where every request is its own block.
  [[maybe_unused]] char* next_ = nullptr;
  [[maybe_unused]] char* end_ = nullptr;
  std::size_t reserved_ = 0;
};
