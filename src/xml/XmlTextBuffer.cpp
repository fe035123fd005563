#include "xml/XmlTextBuffer.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

void XmlTextBuffer::Grow(std::size_t n) {
  if (n > SIZE_MAX / 2 - size_) throw std::bad_alloc();
  const std::size_t capacity = std::max({size_ + n, capacity_ * 2, std::size_t{4096}});
  // Left uninitialised: every byte is written before it is read.
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}
