// The XML import loader on arbitrary bytes, read both as an import document
// (streamed, message by message) and as a message document. Every outcome is
// a result or an SException. When the import loads, the same bytes parsed
// whole by pugixml must hold exactly the messages the loader cut out, so a cut
// in the wrong place cannot pass as a smaller import.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>
#include <string_view>

#include <pugixml.hpp>

#include "FuzzScratch.h"
#include "base/AsciiCase.h"
#include "base/SException.h"
#include "xml/XmlImportLoader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::size_t Walk(const ItemRange& items) {
  std::size_t values = 0;
  for (const MessageItem& item : items) {
    if (const auto sequence = item.AsSequence()) {
      values += Walk(sequence->children());
    } else {
      for (const FieldLine& line : item.AsField()->lines()) {
        values += line.value().size();
        for (const LineAttribute& attribute : line.attributes()) values += attribute.value().size();
      }
    }
  }
  return values;
}

std::string_view TypeOf(pugi::xml_node msg) {
  for (pugi::xml_attribute a = msg.first_attribute(); a; a = a.next_attribute()) {
    if (asciicase::Equals(a.name(), "type")) return a.value();
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("xml_import_loader_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::istringstream in(text);
    const SwiftImport import = LoadImportXml(in);
    pugi::xml_document whole;
    Check(whole.load_buffer(text.data(), text.size(), pugi::parse_escapes, pugi::encoding_utf8));
    const pugi::xml_node root = whole.document_element();
    Check(std::string_view(root.name()) == "PMML");
    std::size_t n = 0;
    for (pugi::xml_node msg = root.child("import").child("msg"); msg; msg = msg.next_sibling("msg"), ++n) {
      Check(n < import.messages.size());
      Check(import.messages[n].messageType == TypeOf(msg));
    }
    Check(n == import.messages.size());
    for (const SwiftParsedMessage& message : import.messages) {
      Check(message.importId == import.importId);
      Walk(message.items());
      message.BasicHeader();
      message.ApplicationHeader();
    }
  } catch (const SException&) {
  }
  try {
    const SwiftParsedMessage message = LoadMessageXml(text);
    Walk(message.items());
    message.UserHeader();
    message.Trailer();
  } catch (const SException&) {
  }
  // The loader a stored import is read back with keeps its tables and
  // storage from one input to the next: every earlier message stays readable.
  static MessageXmlLoader shared;
  static std::vector<SwiftParsedMessage> kept;
  try {
    kept.push_back(shared.Load(text));
    if (kept.size() > 64) kept.erase(kept.begin());
    for (const SwiftParsedMessage& message : kept) Walk(message.items());
  } catch (const SException&) {
  }
  return 0;
}
