// SharedText: an immutable text shared by every object that holds it, for the
// descriptions and reference keys that millions of items and attributes take
// from the rule tables.
//
// One pointer in size. Constructing from a text interns it: equal texts share
// one process-wide copy, which is never freed (the pool only grows, with the
// distinct texts seen). The empty text is a null pointer and never interned.
// Because texts are interned, two SharedTexts are equal exactly when their
// pointers are.
//
// Thread-safe: the pool is locked while a thread interns a text it has not
// interned before; copying and reading a SharedText take no lock.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class SharedText {
 public:
  constexpr SharedText() noexcept = default;
  SharedText(std::string_view text);  // NOLINT: converts implicitly by design
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}  // NOLINT
  SharedText(const char* text) : SharedText(std::string_view(text ? text : "")) {}  // NOLINT

  const std::string& str() const noexcept { return text_ ? *text_ : Empty(); }
  operator std::string_view() const noexcept { return str(); }  // NOLINT
  const char* c_str() const noexcept { return str().c_str(); }
  bool empty() const noexcept { return text_ == nullptr; }
  std::size_t size() const noexcept { return text_ ? text_->size() : 0; }

  friend bool operator==(SharedText a, SharedText b) noexcept { return a.text_ == b.text_; }
  friend bool operator==(SharedText a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(SharedText a, const std::string& b) noexcept { return a.str() == b; }
  friend bool operator==(SharedText a, const char* b) noexcept {
    return a.str() == std::string_view(b ? b : "");
  }

  // Number of distinct texts interned so far.
  static std::size_t PoolSize();

 private:
  friend struct std::hash<SharedText>;
  static const std::string& Empty() noexcept;

  const std::string* text_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, SharedText text);

template <>
struct std::hash<SharedText> {
  std::size_t operator()(SharedText text) const noexcept { return std::hash<const void*>()(text.text_); }
};
