// Pattern searches of the block code that show an engine failure before
// passing it on: the text "Exception in evaluation of regular expression
// <pattern>.\n<engine text>" goes through ShowMessage, then the RegexError is
// rethrown. Patterns come from the cache of rules/Regex.h.
#pragma once

#include <string>
#include <string_view>

#include "base/Regex.h"

namespace blocks {

bool SearchPattern(std::string_view pattern, std::string_view text, RegexGroup* group1 = nullptr);
// The first capture group of the first match, "" when there is none.
std::string ExtractPattern(std::string_view pattern, std::string_view text);

}  // namespace blocks
