// XmlTextBuffer: a growable byte buffer for building large XML texts with few
// checks: the writer asks once for room for a whole line, writes it through a
// raw pointer and then marks where it ended.
//
// Contract: Room(n) returns a pointer p with at least n writable bytes; the
// caller writes at most n bytes from p and calls SetEnd(p + written) before
// the next call of Room or Append. Growing doubles the capacity (moving the
// contents), so pointers from Room are valid only until then. The contents
// are not NUL-terminated. Exhausted memory raises std::bad_alloc. Not
// thread-safe; move-only.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class XmlTextBuffer {
 public:
  XmlTextBuffer() = default;
  explicit XmlTextBuffer(std::size_t capacity) { Reserve(capacity); }
  XmlTextBuffer(XmlTextBuffer&&) noexcept = default;
  XmlTextBuffer& operator=(XmlTextBuffer&&) noexcept = default;

  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    return data_.get() + size_;
  }
  void SetEnd(const char* end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view text) {
    char* p = Room(text.size());
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    size_ += text.size();
  }

  void Reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(capacity - size_);
  }
  void clear() noexcept { size_ = 0; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  std::string_view view() const noexcept { return {data_.get(), size_}; }

 private:
  void Grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
