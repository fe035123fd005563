/*
 * Appends a field line's display text, attribute by attribute, to a caller's string; LineText
 * returns the same text as a new string.
 */
#include "matching/LineText.h"

#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"

namespace matching {

// start marks where this line's text begins, as out may already hold other lines' text when
// CounterpartText joins several.
void AppendLineText(const FieldLine& line, const PackedKeys& keys, const LineTextFormat& format, std::string& out) {
  const std::size_t start = out.size();
  bool first = true;
  for (const LineAttribute attribute : line.attributes()) {
    if (!first) out += format.options.attributeSeparator;
    first = false;
    const std::string_view value = attribute.value();
    switch (attribute.dataType()) {
      case 1: out += generaltools::GroupDigits(value, format.formats.groupingChar); break;
      case 3: out += generaltools::DisplayDate(value, format.formats.datePattern, format.formats.dateSeparator); break;
      case 5: out += generaltools::DisplayTime(value); break;
      default: out += value; break;
    }
    // An empty first value adds nothing, so its key is left out; every later attribute has the
    // separator before it, so its key shows.
    if (format.options.showKeys && out.size() > start) {
      out += " (";
      out += keys.Key(attribute);
      out += ") ";
    }
  }
  if (out.size() == start) out += ' ';
}

std::string LineText(const FieldLine& line, const PackedKeys& keys, const LineTextFormat& format) {
  std::string out;
  AppendLineText(line, keys, format, out);
  return out;
}

}  // namespace matching
