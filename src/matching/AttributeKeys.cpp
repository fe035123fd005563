#include "matching/AttributeKeys.h"

#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"

namespace matching {

// The walk writes each key once: the prefix into the packed text, then the
// data type name and value after it.
struct KeyWalk {
  PackedKeys& keys;
  std::string prefix;
  std::string typeNames[8];

  const std::string& TypeName(int code) {
    if (code >= 0 && code < 8) {
      std::string& name = typeNames[code];
      if (name.empty()) name = generaltools::DataTypeName(code);
      return name;
    }
    static thread_local std::string other;
    other = generaltools::DataTypeName(code);
    return other;
  }

  void Walk(const ItemRange& items) {
    for (const MessageItem item : items) {
      const std::size_t mark = prefix.size();
      if (const auto sequence = item.AsSequence()) {
        prefix += '_';
        prefix += sequence->name();
        Walk(sequence->children());
      } else if (const auto field = item.AsField()) {
        prefix += '_';
        prefix += field->tag();
        prefix += '_';
        prefix += field->qualifier();
        for (const FieldLine line : field->lines()) {
          for (const LineAttribute attribute : line.attributes()) {
            const std::size_t start = keys.text_.size();
            keys.text_ += prefix;
            keys.text_ += '_';
            keys.text_ += TypeName(attribute.dataType());
            keys.text_ += '_';
            keys.text_ += attribute.value();
            keys.Set(attribute.index(), start, keys.text_.size() - start);
          }
        }
      }
      prefix.resize(mark);
    }
  }
};

void PackedKeys::Set(std::uint32_t attributeIndex, std::size_t offset, std::size_t length) {
  if (attributeIndex >= spans_.size()) spans_.resize(static_cast<std::size_t>(attributeIndex) + 1);
  spans_[attributeIndex] = Span{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
}

std::string_view PackedKeys::Key(const LineAttribute& attribute) const { return Key(attribute.index()); }

PackedKeys PackedKeys::Of(const SwiftParsedMessage& message) {
  PackedKeys keys;
  KeyWalk walk{keys, message.messageType, {}};
  walk.Walk(message.items());
  keys.text_.shrink_to_fit();
  keys.spans_.shrink_to_fit();
  return keys;
}

}  // namespace matching
