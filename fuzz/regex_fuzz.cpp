// Fuzzes compiling and searching. Input: two bytes giving the pattern length
// (little-endian, reduced modulo the remaining size + 1), the pattern, then
// the text. Patterns are compiled outside the cache (which never shrinks),
// once for the JIT and once for the interpreter. The two are not compared:
// PCRE2 10.42's JIT has known wrong results (e.g. "(1|)b*1" misses "1").
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "base/Regex.h"

namespace {

// Checks what every search must give; an engine that gives up on a limit
// throws RegexError, which is allowed.
void Check(const CompiledPattern& pattern, std::string_view text) {
  try {
    RegexGroup groups[2];
    RegexSpan whole;
    const bool matched = regex::Search(pattern, text, groups, &whole);
    if (matched && (whole.end > text.size() || whole.start > whole.end)) std::abort();
    const RegexGroup& group1 = groups[0];
    if (group1.matched && (!matched || group1.text.data() < text.data() ||
                           group1.text.data() + group1.text.size() > text.data() + text.size())) {
      std::abort();
    }
    if (regex::Search(pattern, text) != matched) std::abort();
    if (regex::Extract(pattern, text) != group1.text) std::abort();
  } catch (const RegexError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("regex_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t rest = size - 2;
  const size_t pattern_size = (data[0] | (static_cast<size_t>(data[1]) << 8)) % (rest + 1);
  // Exact-size copies, so that a read past either end is caught.
  std::unique_ptr<char[]> pattern(new char[pattern_size]);
  std::unique_ptr<char[]> text(new char[rest - pattern_size]);
  std::memcpy(pattern.get(), data + 2, pattern_size);
  std::memcpy(text.get(), data + 2 + pattern_size, rest - pattern_size);
  const std::string_view pattern_view(pattern.get(), pattern_size);
  const std::string_view text_view(text.get(), rest - pattern_size);

  std::unique_ptr<CompiledPattern> jit;
  std::unique_ptr<CompiledPattern> interpreter;
  try {
    jit = CompiledPattern::Create(pattern_view);
    interpreter = CompiledPattern::Create(pattern_view, CompiledPattern::Engine::kInterpreter);
  } catch (const RegexError& e) {
    if (std::strlen(e.what()) == 0) std::abort();
    return 0;
  }

  Check(*jit, text_view);
  Check(*interpreter, text_view);
  return 0;
}
