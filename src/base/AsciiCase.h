// Case-insensitive comparison of ASCII letters, as the settings store and
// registry files compare names; bytes above 0x7F compare exactly, so Latin-1
// texts are never folded by the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace asciicase {

constexpr char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool Equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

constexpr bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && Equals(s.substr(0, prefix.size()), prefix);
}

}  // namespace asciicase
