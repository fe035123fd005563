#include "keys/KeyParts.h"

#include <algorithm>
#include <cstdlib>

namespace keys {

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  if (text.find(separator) == std::string_view::npos) return fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t next = text.find(separator, at);
    if (next == std::string_view::npos) {
      fields.push_back(text.substr(at));
      return fields;
    }
    fields.push_back(text.substr(at, next - at));
    at = next + 1;
  }
}

KeyPart MakeKeyPart(std::string_view text, bool withOccurrence) {
  const std::vector<std::string_view> fields = SplitFields(text, kFieldSeparator);
  auto field = [&](std::size_t n) { return n < fields.size() ? fields[n] : std::string_view(); };
  KeyPart part;
  std::string_view tag = field(0);
  const std::size_t dash = tag.find('-');
  if (withOccurrence && dash != std::string_view::npos && dash > 0) {
    part.occurrence = std::atoi(std::string(tag.substr(dash + 1)).c_str());
    if (part.occurrence < 0) part.occurrence = 0;
    tag = tag.substr(0, dash);
  }
  part.tag = std::string(tag);
  part.tagCode = TagCode(tag);
  part.qualifier = std::string(field(1));
  const std::string_view expression = field(2);
  part.pattern = &regex::Compile(expression);
  // Without group 1 a part could never add to a key.
  if (part.pattern->capture_count() < 1) throw RegexError("no capture group");
  if (expression == "(.+)") part.shape = KeyPart::Shape::kWholeLine;
  if (expression == "(.*)") part.shape = KeyPart::Shape::kWholeLineOrEmpty;
  return part;
}

bool FieldMatches(const FieldItem& field, const KeyPart& part) {
  const std::string_view tag = field.tag();
  return TagMatches(TagCode(tag), tag, part) && QualifierMatches(field.qualifier(), part);
}

std::string_view Capture(const CompiledPattern& pattern, std::string_view text) {
  RegexGroup group;
  if (!regex::Search(pattern, text, &group) || !group.matched) return {};
  return group.text.substr(0, kMaxCapture);
}

bool PartCapture(const KeyPart& part, std::string_view text, std::string_view* group) {
  // "." takes every byte but "\n": "(.+)" takes the first run of other bytes,
  // "(.*)" what stands before the first "\n" (maybe nothing).
  switch (part.shape) {
    case KeyPart::Shape::kWholeLine: {
      const std::size_t start = text.find_first_not_of('\n');
      if (start == std::string_view::npos) return false;
      *group = text.substr(start, std::min(text.find('\n', start) - start, kMaxCapture));
      return true;
    }
    case KeyPart::Shape::kWholeLineOrEmpty:
      *group = text.substr(0, std::min(text.find('\n'), kMaxCapture));
      return true;
    case KeyPart::Shape::kPattern:
      break;
  }
  RegexGroup found;
  if (!regex::Search(*part.pattern, text, &found) || !found.matched) return false;
  *group = found.text.substr(0, kMaxCapture);
  return true;
}

bool AppendCapture(const CompiledPattern& pattern, std::string_view text, std::string* out) {
  RegexGroup group;
  if (!regex::Search(pattern, text, &group) || !group.matched) return false;
  out->append(group.text.substr(0, kMaxCapture));
  return true;
}

}  // namespace keys
