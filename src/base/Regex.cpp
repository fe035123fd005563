// Compiling and searching with PCRE2 (8-bit code units, no UTF).
#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/Regex.h"

#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// The interpreter keeps its backtracking frames on the heap; bound them so
// that a pathological pattern ends in an error instead of eating the machine.
constexpr uint32_t kHeapLimitKiB = 256 * 1024;
// The JIT's backtracking stack grows on demand up to this size; a search that
// needs more is retried by the interpreter.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 8 * 1024 * 1024;

std::string EngineText(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "regular expression engine error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

pcre2_compile_context* CompileContext() {
  // Perl's line end is "\n" alone, whatever the library was built with.
  static pcre2_compile_context* context = [] {
    pcre2_compile_context* c = pcre2_compile_context_create(nullptr);
    if (c == nullptr) throw std::bad_alloc();
    pcre2_set_newline(c, PCRE2_NEWLINE_LF);
    return c;
  }();
  return context;
}

// Per-thread match buffers: one match-data block big enough for every pattern
// this thread has searched with, and the JIT stack.
class MatchState {
 public:
  MatchState() {
    context_ = pcre2_match_context_create(nullptr);
    if (context_ == nullptr) throw std::bad_alloc();
    pcre2_set_heap_limit(context_, kHeapLimitKiB);
    // Without executable memory there is no JIT stack either; the JIT then
    // uses its small built-in stack and falls back as below.
    jit_stack_ = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (jit_stack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jit_stack_);
  }
  ~MatchState() {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(jit_stack_);
    pcre2_match_context_free(context_);
  }
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  pcre2_match_data* Data(uint32_t pairs) {
    if (pairs > pairs_) {
      pcre2_match_data* bigger = pcre2_match_data_create(std::max(pairs, 8u), nullptr);
      if (bigger == nullptr) throw std::bad_alloc();
      pcre2_match_data_free(data_);
      data_ = bigger;
      pairs_ = pcre2_get_ovector_count(bigger);
    }
    return data_;
  }
  pcre2_match_context* context() { return context_; }

 private:
  pcre2_match_context* context_ = nullptr;
  pcre2_jit_stack* jit_stack_ = nullptr;
  pcre2_match_data* data_ = nullptr;
  uint32_t pairs_ = 0;
};

MatchState& ThreadMatchState() {
  thread_local MatchState state;
  return state;
}

// Runs the search; returns the match data on a match, nullptr on none.
const PCRE2_SIZE* Run(const CompiledPattern& pattern, std::string_view text, int* result) {
  static constexpr unsigned char kEmpty[1] = {0};
  MatchState& state = ThreadMatchState();
  pcre2_match_data* data = state.Data(static_cast<uint32_t>(pattern.capture_count()) + 1);
  // A default string_view has no data; the engine wants a valid pointer.
  const PCRE2_SPTR subject =
      text.data() != nullptr ? reinterpret_cast<PCRE2_SPTR>(text.data()) : kEmpty;
  const pcre2_code* code = pattern.code();
  int rc = pattern.jit()
               ? pcre2_jit_match(code, subject, text.size(), 0, 0, data, state.context())
               : pcre2_match(code, subject, text.size(), 0, 0, data, state.context());
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    rc = pcre2_match(code, subject, text.size(), 0, PCRE2_NO_JIT, data, state.context());
  }
  if (rc == PCRE2_ERROR_NOMATCH) return nullptr;
  if (rc < 0) throw RegexError(EngineText(rc));
  // rc is one more than the highest group set; 0 cannot happen because the
  // block holds a pair for every group.
  *result = rc;
  return pcre2_get_ovector_pointer(data);
}

RegexGroup GroupOf(std::string_view text, const PCRE2_SIZE* ovector, int rc, int group) {
  if (group >= rc) return {};
  const PCRE2_SIZE start = ovector[2 * group];
  const PCRE2_SIZE end = ovector[2 * group + 1];
  if (start == PCRE2_UNSET || end < start) return {};
  return {text.substr(start, end - start), true};
}

}  // namespace

CompiledPattern::CompiledPattern(std::string pattern, pcre2_real_code_8* code, int captures,
                                 bool jit)
    : pattern_(std::move(pattern)), code_(code), capture_count_(captures), jit_(jit) {}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

std::unique_ptr<CompiledPattern> CompiledPattern::Create(std::string_view pattern, Engine engine) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // A pattern may hold NUL bytes, so it goes in with its length. UTF and UCP
  // would read the Latin-1 texts as UTF-8; they are refused.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_NEVER_UTF | PCRE2_NEVER_UCP, &error, &offset,
                                   CompileContext());
  if (code == nullptr) {
    if (error == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
    throw RegexError(EngineText(error) + " at offset " + std::to_string(offset));
  }
  uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  // The JIT fails where executable memory is not allowed; the interpreter
  // gives the same results, only slower. (Known defect of PCRE2 10.42's JIT,
  // fixed in 10.43: an unanchored "(X|)Y*X" misses a lone "X".)
  const bool jit = engine == Engine::kJitWhenAvailable &&
                   pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  return std::unique_ptr<CompiledPattern>(new CompiledPattern(
      std::string(pattern), code, static_cast<int>(captures), jit));
}

namespace regex {

bool Search(const CompiledPattern& pattern, std::string_view text) {
  int rc = 0;
  return Run(pattern, text, &rc) != nullptr;
}

bool Search(const CompiledPattern& pattern, std::string_view text, RegexGroup* group1) {
  return Search(pattern, text, std::span<RegexGroup>(group1, 1));
}

bool Search(const CompiledPattern& pattern, std::string_view text, std::span<RegexGroup> groups,
            RegexSpan* whole) {
  int rc = 0;
  const PCRE2_SIZE* ovector = Run(pattern, text, &rc);
  for (size_t i = 0; i < groups.size(); ++i) {
    groups[i] = ovector != nullptr && i < static_cast<size_t>(pattern.capture_count())
                    ? GroupOf(text, ovector, rc, static_cast<int>(i) + 1)
                    : RegexGroup{};
  }
  if (ovector == nullptr) return false;
  if (whole != nullptr) *whole = {ovector[0], ovector[1]};
  return true;
}

std::string Extract(const CompiledPattern& pattern, std::string_view text) {
  RegexGroup group;
  Search(pattern, text, &group);
  return std::string(group.text);
}

std::string EvaluationErrorText(std::string_view pattern, std::string_view engine_text) {
  std::string text = "Exception in evaluation of regular expression ";
  text.append(pattern);
  text.append(".\n");
  text.append(engine_text);
  return text;
}

}  // namespace regex
