// MessageScanner: the quick way through a msg element of an import document,
// straight from the text into the values the model is built from, with no
// DOM and no search of attributes by name.
//
// It takes only the plain form this system writes: the known elements where
// they belong (header elements once each and empty, msgItem, line, attr),
// attributes as name="value" or name='value', blanks between tags, and the
// five named entities. Anything else (a comment, other text, an unknown or
// misplaced element, a number that does not read, a character reference,
// nesting deeper than kMaxItemDepth, markup that is not XML) makes it give
// up without a word, and the caller takes the element through pugixml
// instead, which reads it or reports what is wrong. So whatever it reads,
// pugixml reads alike.
//
// Not thread-safe: one scanner per thread (it keeps its tables between
// messages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xmlload {

// Item specs and attribute labels already interned, by their texts, so that
// the common ones cost one look-up. Bounded: a document of endless distinct
// texts is not cached.
class InternCache {
 public:
  std::uint32_t Spec(std::string_view tag, std::string_view tagNo, std::string_view name,
                     std::string_view description);
  std::uint32_t Label(std::string_view description);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> labels_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> specs_;
  std::string specKey_;
};

// The attribute values of one msg element and of its children, by slot (a
// missing attribute is an empty value); numbers already read.
struct ScannedMessage {
  enum MessageSlot { kType, kDescr, kMatchKey, kLoadErr, kErrText, kMessageSlots };
  enum ItemSlot { kFld, kName, kDesc, kTag, kTagNo, kSeqLevel, kQlf, kLevel, kFln, kItemSlots };
  enum Header { kBasic, kApplication, kUser, kTrailer, kHeaders };
  static constexpr std::size_t kHeaderSlots = 11;  // the most of any header element

  struct Item {
    bool field = false;
    std::string_view values[kItemSlots];
    int level = 0;       // seqlevel of a sequence, level of a field
    int fieldLine = 0;   // fields
    std::uint32_t end = 0;        // index after the item and its children
    std::uint32_t firstLine = 0;  // fields: their lines
    std::uint32_t lineCount = 0;
  };
  struct Line {
    std::string_view value;
    std::uint32_t firstAttribute = 0;
    std::uint32_t attributeCount = 0;
  };
  struct Attribute {
    std::string_view value;
    std::string_view description;
    std::string_view type;
    int number = 0;
  };

  std::string_view values[kMessageSlots];
  int loadError = 0;
  // In the order of the header element's names (XmlLoadMessage.cpp).
  std::string_view headers[kHeaders][kHeaderSlots];
  std::vector<Item> items;  // in document order, each before its children
  std::vector<Line> lines;
  std::vector<Attribute> attributes;

  // Points the values of a message copied from `from` to `to`.
  void Move(const char* from, const char* to);
};

class MessageScanner {
 public:
  enum class Result { kDone, kMore, kOther };

  // Scans the msg element starting at `begin` (its "<") in [begin, end).
  // kDone: the element is read (its values view the text, which is decoded
  // in place), *size is its length and *lines the line feeds in it. kMore:
  // it goes on past `end`. kOther: not the plain form; nothing was changed.
  Result Scan(char* begin, char* end, std::size_t* size, long* lines);

  const ScannedMessage& Message() const { return message_; }
  // Hands the message read last over, taking `other`'s tables for the next.
  void Swap(ScannedMessage& other) { std::swap(message_, other); }

  // What led to an attribute's value at a place of a tag (blanks, name,
  // "=" and the opening quote), and the slot of the name.
  struct Guess {
    char text[16] = {};
    std::uint8_t size = 0;   // 0: none (or too long)
    std::uint8_t lines = 0;  // line feeds in the text
    std::int8_t slot = -1;
  };

 private:
  // A value holding an entity, decoded once the element is read (the
  // tables may still move while it is scanned).
  struct Encoded {
    enum Where : std::uint8_t { kMessage, kHeader, kItem, kLine, kAttribute } where;
    std::uint8_t slot;  // attributes: 0 value, 1 description, 2 type
    std::uint8_t header;
    std::uint32_t index;
  };
  std::string_view& ValueOf(const Encoded& encoded);

  static constexpr int kGuesses = 16;

  ScannedMessage message_;
  std::vector<Encoded> encoded_;

  Guess guesses_[8][kGuesses];
};

}  // namespace xmlload
