// Regular expressions: Perl-syntax patterns searched in single-byte texts.
//
// Semantics: Perl's. A pattern is searched anywhere in the text and anchored
// only by its own "^" and "$"; "^" matches at the start of the text only and
// "$" at the end or before a final "\n" (as in Perl; patterns that must not
// accept a trailing newline say "\z"). "." matches every byte but "\n".
// Texts and patterns are bytes (Latin-1); no UTF mode, and a pattern that asks
// for it with (*UTF) or (*UCP) is refused. Texts may hold NUL bytes.
//
// Compiling: regex::Compile keeps every pattern it is given in a process-wide
// cache, compiled once (with the JIT when the platform allows executable
// memory, else by the interpreter). The returned reference is valid until the
// process ends; invalid patterns are cached too and throw the same RegexError
// again. The cache never shrinks, so patterns made up from arbitrary input
// (fuzzing, generated texts) should use CompiledPattern::Create instead.
//
// Failures: RegexError, whose what() is the engine's text, for a pattern that
// does not compile ("missing closing parenthesis at offset 3") and for a search
// that cannot be evaluated (a match, depth or memory limit exceeded).
//
// Threads: CompiledPattern is immutable and may be shared; the cache and the
// search functions may be used from several threads (each thread keeps its own
// match buffers, so searches do not allocate once a thread is warmed up).
// Results are views into the searched text; they live as long as that text.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One capture group of a match. A group that took no part in the match (or
// that the pattern does not have) has matched == false and an empty text.
struct RegexGroup {
  std::string_view text;
  bool matched = false;
};

// Byte offsets of the whole match in the searched text: [start, end).
struct RegexSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};

class CompiledPattern {
 public:
  enum class Engine { kJitWhenAvailable, kInterpreter };

  // Compiles outside the cache; throws RegexError for an invalid pattern.
  static std::unique_ptr<CompiledPattern> Create(
      std::string_view pattern, Engine engine = Engine::kJitWhenAvailable);

  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  const std::string& pattern() const { return pattern_; }
  // Number of capture groups in the pattern.
  int capture_count() const { return capture_count_; }
  bool jit() const { return jit_; }
  const pcre2_real_code_8* code() const { return code_; }

 private:
  CompiledPattern(std::string pattern, pcre2_real_code_8* code, int captures, bool jit);

  std::string pattern_;
  pcre2_real_code_8* code_;
  int capture_count_;
  bool jit_;
};

namespace regex {

// The cached compiled form of the pattern; throws RegexError when invalid.
const CompiledPattern& Compile(std::string_view pattern);

// True when the pattern occurs in the text.
bool Search(const CompiledPattern& pattern, std::string_view text);
// As above; *group1 receives the first capture group (matched == false when
// there is no match).
bool Search(const CompiledPattern& pattern, std::string_view text, RegexGroup* group1);
// As above for groups 1..groups.size() (groups[0] is group 1); *whole, when
// given, receives the offsets of the whole match.
bool Search(const CompiledPattern& pattern, std::string_view text, std::span<RegexGroup> groups,
            RegexSpan* whole = nullptr);

// The same with the pattern text, looked up in (or added to) the cache.
bool Search(std::string_view pattern, std::string_view text);
bool Search(std::string_view pattern, std::string_view text, RegexGroup* group1);

// The first capture group of the first match; "" when there is no match or
// the group took no part in it.
std::string Extract(const CompiledPattern& pattern, std::string_view text);
std::string Extract(std::string_view pattern, std::string_view text);

// "Exception in evaluation of regular expression <pattern>.\n<engine text>"
std::string EvaluationErrorText(std::string_view pattern, std::string_view engine_text);

}  // namespace regex
