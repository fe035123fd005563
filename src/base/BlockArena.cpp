#include "base/BlockArena.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/PageMemory.h"

BlockArena::~BlockArena() { Clear(); }

BlockArena::BlockArena(BlockArena&& other) noexcept { *this = std::move(other); }

BlockArena& BlockArena::operator=(BlockArena&& other) noexcept {
  if (this != &other) {
    Clear();
    chunks_ = std::move(other.chunks_);
    chunk_ = other.chunk_;
    base_ = other.base_;
    capacity_ = other.capacity_;
    used_ = other.used_;
    pending_ = other.pending_;
    other.chunks_.clear();
    other.chunk_ = 0;
    other.base_ = nullptr;
    other.capacity_ = other.used_ = other.pending_ = 0;
  }
  return *this;
}

BlockArena::Chunk BlockArena::NewChunk(std::size_t size) {
  std::size_t rounded = 0;
  char* data = static_cast<char*>(pagememory::Allocate(size, &rounded));
  return Chunk{data, rounded};
}

void BlockArena::FreeChunk(Chunk chunk) { pagememory::Free(chunk.data, chunk.size); }

void BlockArena::SelectChunk(std::size_t index) {
  chunk_ = index;
  base_ = chunks_[index].data;
  capacity_ = chunks_[index].size;
}

void BlockArena::Append(const char* data, std::size_t size) {
  if (size == 0) return;
  if (used_ + pending_ + size > capacity_) MakeRoom(size);
  std::memcpy(base_ + used_ + pending_, data, size);
  pending_ += size;
}

void BlockArena::MakeRoom(std::size_t extra) {
  const std::size_t need = pending_ + extra;
  if (chunks_.empty()) {
    chunks_.push_back(NewChunk(std::max(need, kFirstChunkSize)));
    SelectChunk(0);
    used_ = 0;
    return;
  }
  if (used_ + need <= capacity_) return;
  // The rest of the current chunk stays unused; the pending text moves on.
  // Chunks grow, so that a small file costs little and a large one is held
  // in few chunks.
  const std::size_t next = chunk_ + 1;
  if (next == chunks_.size() || chunks_[next].size < need) {
    Chunk fresh = NewChunk(std::max(need, std::min(kChunkSize, 2 * capacity_)));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(next), fresh);
  }
  char* from = base_ + used_;
  SelectChunk(next);
  if (pending_ > 0) std::memcpy(base_, from, pending_);
  used_ = 0;
}

std::string_view BlockArena::Commit() {
  if (pending_ == 0) return std::string_view(base_ ? base_ + used_ : "", 0);
  std::string_view text(base_ + used_, pending_);
  used_ += pending_;
  pending_ = 0;
  return text;
}

void BlockArena::Rollback(Mark mark) {
  if (chunks_.empty()) return;
  std::string kept(base_ + used_, pending_);
  SelectChunk(mark.chunk);
  used_ = mark.used;
  pending_ = 0;
  if (!kept.empty()) Append(kept.data(), kept.size());
}

std::string_view BlockArena::Store(std::string_view text) {
  std::string kept(base_ ? base_ + used_ : "", pending_);
  pending_ = 0;
  Append(text.data(), text.size());
  std::string_view stored = Commit();
  if (!kept.empty()) Append(kept.data(), kept.size());
  return stored;
}

void BlockArena::Clear() {
  for (Chunk& chunk : chunks_) FreeChunk(chunk);
  chunks_.clear();
  chunk_ = 0;
  base_ = nullptr;
  capacity_ = used_ = pending_ = 0;
}

std::size_t BlockArena::Reserved() const {
  std::size_t total = 0;
  for (const Chunk& chunk : chunks_) total += chunk.size;
  return total;
}
