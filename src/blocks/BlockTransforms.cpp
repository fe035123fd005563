#include "blocks/BlockTransforms.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "blocks/ReportedPattern.h"

namespace blocktransform {

namespace {

constexpr std::string_view kFurtherTagPattern = ".*(:[0-9]{2}[A-Z]{0,1}:).*";
constexpr std::string_view kEndMarker = "-}";

struct Range {
  std::size_t begin;
  std::size_t end;  // exclusive
};

// Ranges must be sorted by begin; overlapping ones are merged.
std::string Without(std::string_view text, std::vector<Range> ranges) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (const Range& r : ranges) {
    if (r.end <= at) continue;
    const std::size_t begin = std::max(r.begin, at);
    out.append(text.substr(at, begin - at));
    at = r.end;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

std::string UnescapeLineEnds(std::string_view text) {
  std::string step;
  if (!ReplaceAll(text, "\\n", "\n", &step)) step.assign(text);
  std::string out;
  if (!ReplaceAll(step, "\\r", "\r", &out)) return step;
  return out;
}

bool ReplaceAll(std::string_view text, std::string_view what, std::string_view by, std::string* out) {
  if (what.empty()) return false;
  std::size_t hit = text.find(what);
  if (hit == std::string_view::npos) return false;
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (hit != std::string_view::npos) {
    result.append(text.substr(at, hit - at));
    result.append(by);
    at = hit + what.size();
    hit = text.find(what, at);
  }
  result.append(text.substr(at));
  *out = std::move(result);
  return true;
}

bool IsFieldReplacement(std::string_view replace_this) {
  return replace_this.size() >= 7 && replace_this.substr(0, 3) == "TAG";
}

bool ReplaceField(std::string_view text_block, std::string_view tag, std::string_view by, std::string* out) {
  const std::size_t start = text_block.find(tag);
  if (tag.empty() || start == std::string_view::npos) return false;
  const std::string_view after = text_block.substr(start + tag.size());
  const std::size_t marker = text_block.rfind(kEndMarker);
  std::size_t end = marker;
  RegexGroup further;
  if (blocks::SearchPattern(kFurtherTagPattern, after, &further) && further.matched) {
    end = text_block.find(further.text);
    if (marker != std::string_view::npos && marker < end) end = marker;
  }
  // An end point before the field (the captured text also occurs earlier in
  // the block) would make the range negative: leave the block as it is.
  if (end == std::string_view::npos || end <= start) return false;
  std::string result;
  result.reserve(text_block.size() - (end - start) + by.size());
  result.append(text_block.substr(0, start));
  result.append(by);
  result.append(text_block.substr(end));
  *out = std::move(result);
  return true;
}

bool IsWrapperType(std::string_view message_type) {
  return message_type.size() == 3 && message_type[0] >= '1' && message_type[0] <= '9' &&
         message_type.substr(1) == "98";
}

bool WrappedMessageType(std::string_view text_block, std::string* type) {
  const std::size_t field = text_block.find(":12:");
  if (field == std::string_view::npos) return false;
  std::string_view value = text_block.substr(field + 4);
  value = value.substr(0, value.find_first_of("\r\n"));
  if (value.size() < 3) return false;
  type->assign(value.substr(0, 3));
  return true;
}

bool RemoveWrapperFields(std::string_view text_block, std::string* out, bool envelope_lines) {
  const std::size_t p20 = text_block.find(":20:");
  const std::size_t p12 = text_block.find(":12:");
  const std::size_t p77 = text_block.find(":77E:");
  if (p20 == std::string_view::npos || p12 == std::string_view::npos || p77 == std::string_view::npos ||
      !(p20 < p12 && p12 < p77)) {
    return false;
  }
  std::vector<Range> cut;
  for (const std::size_t field : {p20, p12}) {
    const std::size_t lf = text_block.find('\n', field);
    if (lf != std::string_view::npos) cut.push_back({field, lf + 1});
  }
  const std::size_t rest = p77 + 5;
  const std::size_t lf = text_block.find('\n', rest);
  const std::size_t colon = text_block.find(':', rest);
  std::size_t inner = rest;
  if (lf != std::string_view::npos && (colon == std::string_view::npos || lf < colon)) inner = lf + 1;
  cut.push_back({p77, inner});
  if (envelope_lines) {
    // The index (27A) and the customer reference (21A) belong to the
    // envelope, not to the message it carries.
    for (const std::string_view tag : {std::string_view(":27A:"), std::string_view(":21A:")}) {
      if (text_block.substr(inner, tag.size()) != tag) break;
      const std::size_t end = text_block.find('\n', inner);
      if (end == std::string_view::npos) break;
      cut.push_back({inner, end + 1});
      inner = end + 1;
    }
  }
  const std::string unwrapped = Without(text_block, std::move(cut));
  if (!ReplaceAll(unwrapped, "-\r\n-}", "-}", out)) *out = unwrapped;
  return true;
}

}  // namespace blocktransform
