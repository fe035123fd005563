// The text of a field line as the comparison and the Matching View show it:
// the values of its attributes in order, joined by the attribute separator
// (placed before every attribute but the first, also around empty values);
// numeric, date and time values in the display formats, the others as they
// are. With the keys shown, each attribute's text is followed by " (", its
// attribute match key and ") " once the text built so far is not empty. A
// text that ends up empty is a single blank.
#pragma once

#include <string>

#include "matching/AttributeKeys.h"
#include "matching/MatchTypes.h"
#include "rules/DisplayFormats.h"

class FieldLine;

namespace matching {

struct LineTextFormat {
  LineTextOptions options;
  DisplayFormats formats;
};

void AppendLineText(const FieldLine& line, const PackedKeys& keys, const LineTextFormat& format, std::string& out);
std::string LineText(const FieldLine& line, const PackedKeys& keys, const LineTextFormat& format);

}  // namespace matching
