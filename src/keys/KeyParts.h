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

struct KeyPart {
  std::string tag;
  std::string qualifier;
  int occurrence = 0;  // the field line searched (from 1); 0: every line
  const CompiledPattern* pattern = nullptr;
};

// The part's tag, qualifier and compiled expression from its text. With
// withOccurrence a tag "20C-2" names line 2 of 20C fields. A part without
// separator has an empty expression, which has no capture group. Raises
// RegexError (the engine's text, or "no capture group").
KeyPart MakeKeyPart(std::string_view text, bool withOccurrence);

// The field matches the part: the same tag, and a qualifier that is empty,
// longer than four characters, or four characters equal to the part's.
bool FieldMatches(const FieldItem& field, const KeyPart& part);

// Searches the pattern in the text; when group 1 matched, appends its text
// (cut to kMaxCapture) to *out and returns true. Raises RegexError when the
// search cannot be evaluated.
bool AppendCapture(const CompiledPattern& pattern, std::string_view text, std::string* out);

// Group 1 of the first match, cut to kMaxCapture; "" when not matched.
std::string_view Capture(const CompiledPattern& pattern, std::string_view text);

}  // namespace keys
