#include "blocks/SwiftRawMessage.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/PageMemory.h"

namespace {

// Records live in chunks, constructed one by one as they are appended; the
// chunks grow from a few records to a huge page.
constexpr std::size_t kFirstRecordChunkBytes = std::size_t{16} << 10;
constexpr std::size_t kRecordChunkBytes = pagememory::kHugePageSize;

}  // namespace

SwiftRawMessageList::SwiftRawMessageList(SwiftRawMessageList&& other) noexcept { *this = std::move(other); }

SwiftRawMessageList& SwiftRawMessageList::operator=(SwiftRawMessageList&& other) noexcept {
  if (this != &other) {
    Clear();
    records_ = std::move(other.records_);
    texts_ = std::move(other.texts_);
    count_ = std::exchange(other.count_, 0);
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    other.records_.clear();
  }
  return *this;
}

SwiftRawMessage& SwiftRawMessageList::Append(SwiftRawMessage&& message) {
  if (records_.empty() || records_.back().used == records_.back().capacity) {
    RecordChunk chunk;
    const std::size_t bytes =
        records_.empty() ? kFirstRecordChunkBytes : std::min(kRecordChunkBytes, 2 * records_.back().bytes);
    void* memory = pagememory::Allocate(bytes, &chunk.bytes);
    chunk.records = static_cast<SwiftRawMessage*>(memory);
    chunk.capacity = chunk.bytes / sizeof(SwiftRawMessage);
    records_.push_back(chunk);
  }
  RecordChunk& chunk = records_.back();
  SwiftRawMessage* added = new (chunk.records + chunk.used) SwiftRawMessage(std::move(message));
  ++chunk.used;
  added->number = count_;
  added->next = nullptr;
  if (last_ != nullptr) {
    last_->next = added;
  } else {
    first_ = added;
  }
  last_ = added;
  ++count_;
  return *added;
}

SwiftRawMessage SwiftRawMessageList::TakeLast() {
  RecordChunk& chunk = records_.back();
  SwiftRawMessage* taken = chunk.records + (chunk.used - 1);
  SwiftRawMessage message(std::move(*taken));
  message.next = nullptr;
  taken->~SwiftRawMessage();
  --chunk.used;
  --count_;
  // Every chunk holds a record: an emptied one goes.
  if (chunk.used == 0) {
    pagememory::Free(chunk.records, chunk.bytes);
    records_.pop_back();
  }
  if (records_.empty()) {
    first_ = last_ = nullptr;
  } else {
    last_ = records_.back().records + (records_.back().used - 1);
    last_->next = nullptr;
  }
  return message;
}

void SwiftRawMessageList::Clear() {
  for (RecordChunk& chunk : records_) {
    for (std::size_t i = 0; i < chunk.used; ++i) chunk.records[i].~SwiftRawMessage();
    pagememory::Free(chunk.records, chunk.bytes);
  }
  records_.clear();
  texts_.Clear();
  count_ = 0;
  first_ = last_ = nullptr;
}

std::size_t SwiftRawMessageList::MemoryUsed() const {
  std::size_t total = texts_.Reserved();
  for (const RecordChunk& chunk : records_) total += chunk.bytes;
  return total;
}
