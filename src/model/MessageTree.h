// The records of a parsed text block, held flat by their message: items
// (fields and sequences), the lines of each field and the attributes of each
// line, linked by index. Readers use the views of MessageItem.h; builders (the
// parser, loaders, tests) use the methods of SwiftParsedMessage.
//
// Hundreds of thousands of messages are held at once, so a record holds what
// differs between messages and points to what every message of a type shares:
// the texts an item or attribute takes from the rule tables are one interned
// spec or label, line and attribute values are offsets into the message's text
// block (or into its value store when a value is not a piece of the text
// block). Records are plain values and refer to each other by index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/SharedText.h"

// What an item takes from the rule tables. Interned in a process-wide table
// that only grows (with the distinct combinations seen, which the rule tables
// bound); records hold the index. Index 0 is the empty spec.
struct ItemSpec {
  SharedText tag;    // field tag without colons, e.g. 16R
  SharedText tagNo;  // FSMTagNo
  SharedText name;   // sequences: FSMContend of the opening row, or the repeated field's tag
  SharedText shortDescription;
  SharedText longDescription;

  static std::uint32_t Intern(const ItemSpec& spec);
  static const ItemSpec& At(std::uint32_t index) noexcept;
  friend bool operator==(const ItemSpec&, const ItemSpec&) = default;
};

// The description and reference key of an attribute, interned like ItemSpec.
// Index 0 is the empty label.
struct AttributeLabel {
  SharedText description;  // FLDItemLabel or MLNDesc
  SharedText refKey;       // stored as ATRRefKey

  static std::uint32_t Intern(const AttributeLabel& label);
  static const AttributeLabel& At(std::uint32_t index) noexcept;
  friend bool operator==(const AttributeLabel&, const AttributeLabel&) = default;
};

namespace tree {

inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Where a value lies: in the message's text block, or with kInStore set in the
// offset, in its value store.
struct TextRef {
  static constexpr std::uint32_t kInStore = 0x80000000u;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct ItemRecord {
  std::uint32_t spec = 0;       // ItemSpec index
  std::uint32_t next = kNone;   // next sibling
  std::uint32_t first = kNone;  // field: first line record; sequence: first child
  std::uint32_t last = kNone;   // sequence: last child
  std::uint32_t count = 0;      // field: lines; sequence: children
  TextRef qualifier;            // fields only
  std::int32_t fieldLine = 0;
  std::int32_t qualifierSeq = 0;
  std::int16_t level = 0;
  bool isField = false;
};

struct LineRecord {
  TextRef value;
  std::uint32_t firstAttribute = kNone;
  std::uint32_t lastAttribute = kNone;
  std::uint32_t attributeCount = 0;
};

struct AttributeRecord {
  TextRef value;
  std::uint32_t label = 0;  // AttributeLabel index
  std::uint32_t next = kNone;
  std::int16_t number = 0;
  std::uint8_t dataType = 0;
};

// The growing records of a message being built.
struct TreeBuffers {
  std::vector<ItemRecord> items;
  std::vector<LineRecord> lines;
  std::vector<AttributeRecord> attributes;
  std::string values;
  void Clear() noexcept {
    items.clear();
    lines.clear();
    attributes.clear();
    values.clear();
  }
};

}  // namespace tree

