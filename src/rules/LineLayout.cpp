#include "rules/LineLayout.h"

#include <map>
#include <memory>
#include <mutex>

#include "rules/FormatNotation.h"

const LineLayout& LineLayout::For(std::string_view content) {
  static std::mutex* mutex = new std::mutex;
  static auto* layouts = new std::map<std::string, std::unique_ptr<LineLayout>, std::less<>>;
  std::lock_guard<std::mutex> lock(*mutex);
  auto found = layouts->find(content);
  if (found == layouts->end()) {
    found = layouts->emplace(std::string(content), std::make_unique<LineLayout>(content)).first;
  }
  return *found->second;
}

LineLayout::LineLayout(std::string_view content) {
  rulec::NotationLayout layout;
  std::vector<const CompiledPattern*> compiled;
  try {
    layout = rulec::LayoutOf(content);
    for (const rulec::LayoutLine& line : layout.lines) compiled.push_back(&regex::Compile(line.pattern));
  } catch (const rulec::NotationError&) {
    return;
  } catch (const RegexError&) {
    return;
  }
  known_ = !layout.lines.empty();
  maxTotal_ = layout.maxTotal;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const rulec::LayoutLine& line = layout.lines[i];
    lines_.push_back({line.pattern, line.repeat, line.optional, compiled[i]});
    if (!line.optional) ++minLines_;
    if (maxLines_ >= 0) maxLines_ = line.repeat < 0 ? -1 : maxLines_ + line.repeat;
  }
}

namespace {

// Depth-first match of lines[k..] against layout lines[i..], remembering the
// positions that failed and the furthest line reached.
class Matcher {
 public:
  Matcher(const std::vector<LineLayout::Line>& layout, std::span<const std::string_view> values, bool looseFirst)
      : layout_(layout), values_(values), looseFirst_(looseFirst),
        failed_((layout.size() + 1) * (values.size() + 1), 0) {}

  bool Run() { return From(0, 0); }

  LineLayout::Verdict Fault() const {
    const int n = static_cast<int>(values_.size());
    if (furthest_ == values_.size()) return {LineLayout::Fault::kMissingLine, n};
    // A line some layout line could have taken but that did not fit is wrong
    // data; a line after the last the layout allows is one too many.
    if (exhaustedAtFurthest_ && !mismatchAtFurthest_) return {LineLayout::Fault::kTooManyLines, n};
    return {LineLayout::Fault::kNoValidData, static_cast<int>(furthest_) + 1};
  }

 private:
  bool Fits(std::size_t i, std::size_t k) const {
    if (k == 0 && looseFirst_) return true;
    return regex::Search(*layout_[i].compiled, values_[k]);
  }

  enum class Stop { kEnd, kExhausted, kMismatch };

  void Reached(std::size_t k, Stop stop) {
    if (k > furthest_) {
      furthest_ = k;
      exhaustedAtFurthest_ = false;
      mismatchAtFurthest_ = false;
    }
    if (k == furthest_) {
      exhaustedAtFurthest_ = exhaustedAtFurthest_ || stop == Stop::kExhausted;
      mismatchAtFurthest_ = mismatchAtFurthest_ || stop == Stop::kMismatch;
    }
  }

  bool From(std::size_t i, std::size_t k) {
    if (k == values_.size()) {
      for (std::size_t j = i; j < layout_.size(); ++j) {
        if (!layout_[j].optional) {
          Reached(k, Stop::kEnd);
          return false;
        }
      }
      return true;
    }
    if (i == layout_.size()) {
      Reached(k, Stop::kExhausted);
      return false;
    }
    char& failed = failed_[i * (values_.size() + 1) + k];
    if (failed) return false;
    const LineLayout::Line& line = layout_[i];
    std::size_t taken = 0;
    while (k + taken < values_.size() && (line.repeat < 0 || taken < static_cast<std::size_t>(line.repeat))) {
      if (!Fits(i, k + taken)) {
        Reached(k + taken, Stop::kMismatch);
        break;
      }
      ++taken;
    }
    for (std::size_t t = taken; t >= 1; --t) {
      if (From(i + 1, k + t)) return true;
    }
    if (line.optional && From(i + 1, k)) return true;
    failed = 1;
    return false;
  }

  const std::vector<LineLayout::Line>& layout_;
  std::span<const std::string_view> values_;
  bool looseFirst_;
  std::vector<char> failed_;
  std::size_t furthest_ = 0;
  bool exhaustedAtFurthest_ = false;
  bool mismatchAtFurthest_ = false;
};

}  // namespace

LineLayout::Verdict LineLayout::Match(std::span<const std::string_view> values) const {
  const std::size_t n = values.size();
  if (!known_ || n == 0) return {};
  if (maxTotal_ >= 0) {
    std::size_t total = 2 * (n - 1);
    for (std::string_view value : values) total += value.size();
    if (total > static_cast<std::size_t>(maxTotal_)) return {Fault::kNoValidData, static_cast<int>(n)};
  }
  // The first line passed the first-line pattern already.
  if (n == 1 && minLines_ <= 1) return {};
  Matcher strict(lines_, values, false);
  if (strict.Run()) return {};
  const Verdict verdict = strict.Fault();
  if (verdict.line != 1 || verdict.fault != Fault::kNoValidData) return verdict;
  Matcher loose(lines_, values, true);
  if (loose.Run()) return {};
  return loose.Fault();
}
