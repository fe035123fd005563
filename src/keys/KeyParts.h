// Key parts: the pieces of a key definition text, shared by the match key
// definitions, the match rules and the reference definitions.
//
// A definition text is parts separated by kPartSeparator (byte 0xA6); a part
// is tag, qualifier and expression separated by kFieldSeparator (byte 0xA7).
// Each part's expression is compiled when the definition is loaded, never per
// message; an expression that does not compile or has no capture group raises
// RegexError then.
//
// Captures: group 1 of a search is what a key takes. A capture of more than
// kMaxCapture characters is cut to its first kMaxCapture characters, the same
// for match keys, match rules and reference keys (stored keys from a
// 1000-character buffer stay comparable, and keys stay bounded).
//
// Threads: parts are immutable once made and may be searched from several
// threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Regex.h"
#include "model/SwiftParsedMessage.h"

namespace keys {

inline constexpr char kPartSeparator = '\xA6';   // "¦"
inline constexpr char kFieldSeparator = '\xA7';  // "§"
inline constexpr std::size_t kMaxCapture = 999;
inline constexpr char kBasicHeaderTag[] = "BasicHeader";

// Cuts the text at each separator; empty fields between separators count as
// fields; a text without the separator yields no field at all.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// Tags of up to four characters packed into a number, so that the walk over
// the fields of a message compares numbers; kLongTag for longer ones, which
// are compared as texts.
inline constexpr std::uint32_t kLongTag = 0xFFFFFFFFu;
inline std::uint32_t TagCode(std::string_view tag) noexcept {
  if (tag.size() > 4) return kLongTag;
  std::uint32_t code = 0;
  for (const char c : tag) code = (code << 8) | static_cast<unsigned char>(c);
  return code | (static_cast<std::uint32_t>(tag.size()) << 29);
}

struct KeyPart {
  std::string tag;
  std::uint32_t tagCode = kLongTag;  // TagCode(tag)
  std::string qualifier;
  int occurrence = 0;  // the field line searched (from 1); 0: every line
  const CompiledPattern* pattern = nullptr;
  // "(.+)" and "(.*)", the commonest expressions, take their group without a
  // search (the same text the search would give).
  enum class Shape { kPattern, kWholeLine, kWholeLineOrEmpty } shape = Shape::kPattern;
};

// The part's tag, qualifier and compiled expression from its text. With
// withOccurrence a tag "20C-2" names line 2 of 20C fields. A part without
// separator has an empty expression, which has no capture group. Raises
// RegexError (the engine's text, or "no capture group").
KeyPart MakeKeyPart(std::string_view text, bool withOccurrence);

// The field matches the part: the same tag, and a qualifier that is empty,
// longer than four characters, or four characters equal to the part's.
bool FieldMatches(const FieldItem& field, const KeyPart& part);
// The same in two steps, with the field's tag code at hand: the qualifier
// (which lies in the text block) is read only for fields with the tag.
inline bool TagMatches(std::uint32_t tagCode, std::string_view tag, const KeyPart& part) noexcept {
  return tagCode == part.tagCode && (tagCode != kLongTag || tag == part.tag);
}
inline bool QualifierMatches(std::string_view qualifier, const KeyPart& part) noexcept {
  return qualifier.empty() || qualifier.size() > 4 || (qualifier.size() == 4 && qualifier == part.qualifier);
}

// Searches the pattern in the text; when group 1 matched, appends its text
// (cut to kMaxCapture) to *out and returns true. Raises RegexError when the
// search cannot be evaluated.
bool AppendCapture(const CompiledPattern& pattern, std::string_view text, std::string* out);

// Group 1 of the part's expression in the text: true when it matched, with
// its text (cut to kMaxCapture) in *group. Raises RegexError as above.
bool PartCapture(const KeyPart& part, std::string_view text, std::string_view* group);
inline bool AppendCapture(const KeyPart& part, std::string_view text, std::string* out) {
  std::string_view group;
  if (!PartCapture(part, text, &group)) return false;
  out->append(group);
  return true;
}

// Group 1 of the first match, cut to kMaxCapture; "" when not matched.
std::string_view Capture(const CompiledPattern& pattern, std::string_view text);

}  // namespace keys
