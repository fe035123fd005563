// BlockArena: the storage of the block texts of a raw message list.
//
// Texts are laid out one after the other in large chunks, so a block costs its
// bytes and nothing more, and memory grows with the texts kept. The block
// being read is collected at the top ("pending") and becomes a stored text in
// place (Commit), so the bytes of a block are copied once, from the file
// buffer into their final place.
//
// Stored texts stay valid (and unchanged) until Rollback frees them or the
// arena is cleared or destroyed. Rollback(mark) frees every text stored from
// the mark on, which is how the splitter gives back the blocks of a message it
// drops; the pending text survives a rollback and a Store. Chunks freed by a
// rollback are reused, not returned, until Clear().
//
// Allocation failure raises std::bad_alloc. Single-threaded.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BlockArena {
 public:
  // Chunks grow from the first size to kChunkSize by doubling; a text longer
  // than that gets a chunk of its own size.
  static constexpr std::size_t kFirstChunkSize = std::size_t{64} << 10;
  static constexpr std::size_t kChunkSize = std::size_t{4} << 20;

  // A position in the arena: where the next text would start.
  struct Mark {
    std::size_t chunk = 0;
    std::size_t used = 0;
  };

  BlockArena() = default;
  ~BlockArena();
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;
  BlockArena(BlockArena&& other) noexcept;
  BlockArena& operator=(BlockArena&& other) noexcept;

  // Starts a new pending text; a pending text not committed is discarded.
  void Begin() { pending_ = 0; }
  void Append(char c) {
    if (used_ + pending_ >= capacity_) MakeRoom(1);
    base_[used_ + pending_++] = c;
  }
  void Append(const char* data, std::size_t size);
  std::size_t PendingSize() const { return pending_; }
  // The pending text; valid until the next change of the arena.
  std::string_view PendingText() const { return std::string_view(base_ ? base_ + used_ : "", pending_); }
  // The pending text becomes a stored text (returned); nothing is pending after.
  std::string_view Commit();
  void Abandon() { pending_ = 0; }

  // Where the pending text (or, without one, the next stored text) starts.
  Mark Top() const { return Mark{chunk_, used_}; }
  // Frees every text stored at or after the mark; keeps the pending text.
  void Rollback(Mark mark);
  // Stores a copy of the text; keeps the pending text.
  std::string_view Store(std::string_view text);

  // Frees everything.
  void Clear();
  // Bytes held by the chunks.
  std::size_t Reserved() const;

 private:
  struct Chunk {
    char* data = nullptr;
    std::size_t size = 0;
  };
  static Chunk NewChunk(std::size_t size);
  static void FreeChunk(Chunk chunk);
  // Ensures `extra` more bytes fit after the pending text, moving the pending
  // text to a following chunk when the current one is full.
  void MakeRoom(std::size_t extra);
  void SelectChunk(std::size_t index);

  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;     // current chunk (valid when chunks_ is not empty)
  char* base_ = nullptr;      // chunks_[chunk_].data
  std::size_t capacity_ = 0;  // chunks_[chunk_].size
  std::size_t used_ = 0;      // stored bytes in the current chunk
  std::size_t pending_ = 0;   // pending bytes after them
};
