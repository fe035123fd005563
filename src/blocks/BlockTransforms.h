// The two text transforms the splitter applies to a complete message: the
// configured replacement and the removal of the wrapper of the n98 message
// types. Pure functions on block texts; each returns false (and leaves *out
// alone) when it changes nothing.
#pragma once

#include <string>
#include <string_view>

namespace blocktransform {

// Backslash-n becomes a line feed, then backslash-r a carriage return.
std::string UnescapeLineEnds(std::string_view text);

// Every occurrence of `what`, left to right, replaced by `by`. An empty
// `what` replaces nothing.
bool ReplaceAll(std::string_view text, std::string_view what, std::string_view by, std::string* out);

// "TAG" followed by a field tag, at least 7 characters in all: the
// replacement then works on that field of the text block (ReplaceField).
bool IsFieldReplacement(std::string_view replace_this);

// Replaces, in a text block, the text from the first occurrence of `tag` up
// to its end point by `by`. The end point is the end marker "-}" unless the
// text after the tag holds a further field tag; then it is the first
// occurrence in the block of the tag-like text that ".*(:[0-9]{2}[A-Z]{0,1}:).*"
// captures there, but no later than the end marker. Nothing is replaced when
// the tag is missing or the end point does not lie after the tag's start.
// A pattern failure is shown and raised (RegexError).
bool ReplaceField(std::string_view text_block, std::string_view tag, std::string_view by, std::string* out);

// 198, 298, ... 998.
bool IsWrapperType(std::string_view message_type);

// The inner message type: the first three characters of the value of the
// first ":12:" field (up to its line end); false when there is no such field
// or its value is shorter than three characters.
bool WrappedMessageType(std::string_view text_block, std::string* type);

// Removes the wrapper fields when ":20:", ":12:" and ":77E:" occur in this
// order: the lines of ":20:" and ":12:" (up to and including their line feed),
// ":77E:" with the rest of its line when a line feed comes before any further
// ":", else ":77E:" alone; then every "-\r\n-}" becomes "-}". A line without
// a line feed stays. With envelope_lines (the trade envelope of 798) a ":27A:"
// line and then a ":21A:" line that open the inner message go as well.
bool RemoveWrapperFields(std::string_view text_block, std::string* out, bool envelope_lines = false);

}  // namespace blocktransform
