// The attribute match keys of one message, packed into one text: the message
// type, "_" + each enclosing sequence name, "_" + tag + "_" + qualifier, then
// "_" + data type name + "_" + value (the same keys as
// keys::MatchKeyDefinitions::ComputeAttributeMatchKeys, without a string per
// attribute, since a run holds the keys of two whole sets).
//
// Keys are looked up by attribute record index (LineAttribute::index()); an
// attribute outside the text block's tree has the empty key. Keys of any
// length are kept whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineAttribute;
class SwiftParsedMessage;

namespace matching {

class PackedKeys {
 public:
  static PackedKeys Of(const SwiftParsedMessage& message);

  std::string_view Key(std::uint32_t attributeIndex) const {
    if (attributeIndex >= spans_.size()) return {};
    const Span s = spans_[attributeIndex];
    return std::string_view(text_).substr(s.offset, s.length);
  }
  std::string_view Key(const LineAttribute& attribute) const;
  std::size_t bytes() const { return text_.capacity() + spans_.capacity() * sizeof(Span); }

 private:
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  void Set(std::uint32_t attributeIndex, std::size_t offset, std::size_t length);
  friend struct KeyWalk;

  std::string text_;
  std::vector<Span> spans_;
};

}  // namespace matching
