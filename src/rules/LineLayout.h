// LineLayout: the lines a field of one format may have, derived once per
// format text (FMTContent, e.g. "[/1!a][/34x] and 4!a2!a2!c[3!c]") and
// matched against all lines of a field.
//
// The layout is built from the format notation (rules/FormatNotation.h) the
// first time a format text is asked for and kept for the life of the
// process, shared by every row with that text. A text that is not a
// notation gives an unknown layout (known() false): the callers fall back to
// their own checks.
//
// Threads: For() and the matching may run on several threads at once.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Regex.h"

class LineLayout {
 public:
  struct Line {
    std::string pattern;
    int repeat = 1;  // -1: any number
    bool optional = false;
    const CompiledPattern* compiled = nullptr;  // from the regex cache, which keeps it
  };

  enum class Fault { kNone, kTooManyLines, kNoValidData, kMissingLine };
  struct Verdict {
    Fault fault = Fault::kNone;
    int line = 0;  // 1-based line of the field the fault is on
  };

  // The process-wide layout of a format text.
  static const LineLayout& For(std::string_view content);

  explicit LineLayout(std::string_view content);

  bool known() const { return known_; }
  // A field of the format may have more than one line.
  bool allowsContinuation() const { return known_ && maxLines_ != 1; }
  const std::vector<Line>& lines() const { return lines_; }

  // Matches the lines of a field (values[0]: the first line after the tag,
  // already checked by the first-line pattern). A first line that fits no
  // line of the layout is taken as the first line the layout allows (a user
  // definition or a first-line override may have accepted it). Never
  // throws: the patterns were compiled when the layout was made.
  Verdict Match(std::span<const std::string_view> values) const;

 private:
  bool known_ = false;
  std::vector<Line> lines_;
  int minLines_ = 0;
  int maxLines_ = 0;  // -1: any number
  int maxTotal_ = -1;  // run-on text: most characters of all lines together
};

// A row's layout, fetched when first asked for (the contract of LazyPattern).
class LazyLineLayout {
 public:
  LazyLineLayout() = default;
  LazyLineLayout(const LazyLineLayout&) noexcept {}
  LazyLineLayout& operator=(const LazyLineLayout&) noexcept {
    layout_.store(nullptr, std::memory_order_relaxed);
    return *this;
  }

  const LineLayout& Get(std::string_view content) const {
    const LineLayout* layout = layout_.load(std::memory_order_acquire);
    if (layout == nullptr) {
      layout = &LineLayout::For(content);
      layout_.store(layout, std::memory_order_release);
    }
    return *layout;
  }

 private:
  mutable std::atomic<const LineLayout*> layout_{nullptr};
};
