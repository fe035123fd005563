// Building a parsed message from the msg element of a message or import
// document (already parsed by pugixml), and the reading of attribute values
// that the import element shares.
//
// Attribute names match without regard to ASCII case, the first of two
// equal names wins; element names match exactly. A missing attribute reads
// as empty text or 0, a missing header element as empty values. Every message,
// item, line and attribute is new: the message gets a fresh id.
//
// Failures raise SException: a number attribute that is not a decimal integer
// in its range, items nested deeper than kMaxItemDepth, a tree too large for
// the model. The text names the line and the message number.
//
// Not thread-safe: one reader per thread (it keeps its buffers between
// messages).
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "model/MessageStorage.h"
#include "model/SwiftParsedMessage.h"
#include "xml/XmlLoadScan.h"

namespace xmlload {

inline constexpr int kMaxItemDepth = 100;
inline constexpr const char* kErrorPrefix = "Cannot load the XML document: ";

// Where the parsed text stands in the document, for error texts.
struct Place {
  std::string_view text;  // the text pugixml parsed (offsets of its nodes count from its start)
  long firstLine = 1;     // line of the document where the text starts
  int messageNumber = 0;  // of the msg element in the import, from 1; 0 in a message document
};

// "line L" (and ", message N") of a node of the parsed text.
std::string Where(const Place& place, pugi::xml_node node);

// The attribute of the element whose name equals `name` without regard to
// case; an empty attribute when there is none.
pugi::xml_attribute FindAttribute(pugi::xml_node element, std::string_view name);

enum class Decimal { kNumber, kNotANumber, kOutOfRange };
// A decimal integer (blanks around it allowed) from min to max; 0 for an
// empty or blank text. *result is set only for kNumber.
Decimal ReadDecimal(std::string_view text, long min, long max, int* result);

// A decimal integer (blanks around it allowed) from min to max; 0 when the
// attribute is missing or empty.
int ReadInteger(pugi::xml_node element, std::string_view name, const Place& place,
                long min = std::numeric_limits<int>::min(), long max = std::numeric_limits<int>::max());

class MessageReader {
 public:
  // The message of a msg element. With a storage, its header texts and
  // finished records go there (shared with the other messages built into
  // it); without, the message holds copies of its own and an unpacked tree,
  // so that a single message costs no arena.
  SwiftParsedMessage Read(pugi::xml_node msg, const Place& place, const std::shared_ptr<MessageStorage>& storage);
  // The same from the values a MessageScanner read; nothing fails here.
  SwiftParsedMessage Build(const ScannedMessage& scanned, const std::shared_ptr<MessageStorage>& storage);

 private:
  std::uint32_t ReadItem(SwiftParsedMessage& message, pugi::xml_node item, const Place& place, int depth);
  std::uint32_t ReadField(SwiftParsedMessage& message, pugi::xml_node item, const Place& place);
  std::uint32_t BuildItem(SwiftParsedMessage& message, const ScannedMessage& scanned, std::uint32_t at);

  InternCache cache_;
  std::unique_ptr<tree::TreeBuffers> buffers_;
  std::vector<std::string_view> lineValues_;
  std::vector<pugi::xml_node> lineNodes_;
};

}  // namespace xmlload
