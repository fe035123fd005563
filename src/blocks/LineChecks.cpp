#include "blocks/LineChecks.h"

#include <array>

namespace {

constexpr std::array<bool, 256> kSwiftCharacters = [] {
  std::array<bool, 256> allowed{};
  for (int c = 'A'; c <= 'Z'; ++c) allowed[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) allowed[c] = true;
  for (int c = '0'; c <= '9'; ++c) allowed[c] = true;
  for (unsigned char c : std::string_view("\n\r '()+,-./:?{}")) allowed[c] = true;
  return allowed;
}();

}  // namespace

LineEndCheckResult CheckLineEnds(std::string_view text) {
  LineEndCheckResult result;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++result.lines;
      ++i;
      line_start = i + 1;
      continue;
    }
    result.error = 1;
    result.text = c == '\r' ? "Line ends with <Cr>. Line must end with <Cr><Lf>."
                            : "Line ends with <Lf>. Line must end with <Cr><Lf>.";
    result.position = static_cast<int>(i);
    result.column = static_cast<int>(i - line_start);
    return result;
  }
  return result;
}

bool IsSwiftCharacter(unsigned char c) { return kSwiftCharacters[c]; }

int FindInvalidCharacter(std::string_view block, int* line_feeds) {
  int feeds = 0;
  int found = -1;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const auto c = static_cast<unsigned char>(block[i]);
    if (!kSwiftCharacters[c]) {
      found = static_cast<int>(i);
      break;
    }
    if (c == '\n') ++feeds;
  }
  if (line_feeds != nullptr) *line_feeds = feeds;
  return found;
}

bool HasHeaderLineBreak(std::string_view basic_header, std::string_view application_header,
                        std::string_view user_header) {
  return basic_header.find('\n') != std::string_view::npos ||
         application_header.find('\n') != std::string_view::npos ||
         user_header.find('\n') != std::string_view::npos;
}
