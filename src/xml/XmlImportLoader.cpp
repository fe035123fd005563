#include "xml/XmlImportLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <streambuf>
#include <string>

#include <pugixml.hpp>

#include "base/SException.h"
#include "xml/XmlLoadMessage.h"
#include "xml/XmlLoadStream.h"

namespace {

using xmlload::kErrorPrefix;

// Entities decoded; line ends and blanks inside values kept as written, so
// that every value reads back byte for byte. Texts are single-byte: no
// conversion.
constexpr unsigned kParseFlags = pugi::parse_escapes;

// Messages that share one storage (header texts and finished records).
constexpr int kMessagesPerStorage = 8192;

long LineOfOffset(std::string_view text, std::ptrdiff_t offset, long firstLine) {
  if (offset < 0) return firstLine;
  const std::size_t end = std::min(static_cast<std::size_t>(offset), text.size());
  return firstLine + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

[[noreturn]] void FailParse(const pugi::xml_parse_result& result, long line, int messageNumber) {
  if (result.status == pugi::status_no_document_element) {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + "the document holds no element: not an XML document.");
  }
  std::string text = std::string(kErrorPrefix) + "not well-formed XML at line " + std::to_string(line);
  if (messageNumber > 0) text += ", message " + std::to_string(messageNumber);
  THROW_SEXCEPTION(text + " (" + result.description() + ").");
}

// The root element, which must be PMML; text or a second element beside it
// is not XML (pugixml lets them pass).
pugi::xml_node PmmlRoot(const pugi::xml_document& document, std::string_view text, long firstLine) {
  pugi::xml_node root;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    const long line = LineOfOffset(text, node.offset_debug(), firstLine);
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      THROW_SEXCEPTION(std::string(kErrorPrefix) + "text outside the root element at line " + std::to_string(line) +
                       ": not an XML document.");
    }
    if (node.type() != pugi::node_element) continue;
    if (root) {
      THROW_SEXCEPTION(std::string(kErrorPrefix) + "a second root element <" + node.name() + "> at line " +
                       std::to_string(line) + ".");
    }
    root = node;
  }
  if (!root) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the document holds no element: not an XML document.");
  if (std::string_view(root.name()) != "PMML") {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + "the root element is <" + root.name() + ">, not <PMML>.");
  }
  return root;
}

// A text read as a stream, without a copy.
class TextSource : public std::streambuf {
 public:
  explicit TextSource(std::string_view text) {
    char* begin = const_cast<char*>(text.data());  // only read
    setg(begin, begin, begin + text.size());
  }
};

// Room for the messages the import tag announces, so that they are not moved
// as the list grows; a count that is not a number or is implausible is left
// to the check of the whole import element.
void Reserve(const std::string& importTag, SwiftImport& import) {
  constexpr int kMostReserved = 1 << 20;
  pugi::xml_document tag;
  std::string text = importTag;
  if (text.size() < 2 || text[text.size() - 2] != '/') text += "</import>";
  if (!tag.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) return;
  const int count = std::atoi(xmlload::FindAttribute(tag.document_element(), "msgCount").value());
  if (count > 0) import.messages.reserve(static_cast<std::size_t>(std::min(count, kMostReserved)));
}

SwiftImport LoadImport(std::istream& in) {
  xmlload::ImportDocumentCutter cutter(in);
  xmlload::MessageScanner scanner;
  cutter.UseScanner(&scanner);
  xmlload::MessageReader reader;
  SwiftImport import;
  std::shared_ptr<MessageStorage> storage;
  xmlload::MessageFragment fragment;
  pugi::xml_document document;
  while (cutter.Next(fragment)) {
    if (fragment.number == 1) Reserve(cutter.ImportTag(), import);
    if (fragment.number % kMessagesPerStorage == 1) storage = std::make_shared<MessageStorage>();
    if (fragment.scanned) {
      import.AddMessage(reader.Build(scanner.Message(), storage));
      continue;
    }
    const std::string_view text(fragment.text, fragment.size);
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(fragment.text, fragment.size, kParseFlags, pugi::encoding_utf8);
    if (!parsed) FailParse(parsed, LineOfOffset(text, parsed.offset, fragment.line), fragment.number);
    const xmlload::Place place{text, fragment.line, fragment.number};
    import.AddMessage(reader.Read(document.document_element(), place, storage));
  }
  document.reset();

  const std::string& outline = cutter.Outline();
  const pugi::xml_parse_result parsed =
      document.load_buffer(outline.data(), outline.size(), kParseFlags, pugi::encoding_utf8);
  if (!parsed) FailParse(parsed, cutter.OutlineLine(static_cast<std::size_t>(parsed.offset)), 0);
  const pugi::xml_node root = PmmlRoot(document, std::string_view(), 1);
  const pugi::xml_node element = root.child("import");
  if (!element) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the PMML element holds no import element.");
  const auto offset = element.offset_debug();
  const xmlload::Place place{std::string_view(), cutter.OutlineLine(offset < 0 ? 0 : static_cast<std::size_t>(offset)),
                             0};
  const std::string_view importId = xmlload::FindAttribute(element, "importId").value();
  if (!importId.empty()) import.importId = ObjectId(importId);
  import.messageCount = xmlload::ReadInteger(element, "msgCount", place);
  import.errorCount = xmlload::ReadInteger(element, "errCount", place);
  import.status = xmlload::ReadInteger(element, "status", place);
  import.timeStamp = xmlload::FindAttribute(element, "timeStamp").value();
  import.fileName = xmlload::FindAttribute(element, "fileName").value();
  for (SwiftParsedMessage& message : import.messages) message.importId = import.importId;
  return import;
}

}  // namespace

SwiftImport LoadImportXml(std::istream& in) {
  try {
    return LoadImport(in);
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Cannot allocate memory to read XML file. (position " +
                     std::to_string(static_cast<long long>(in.tellg())) + ")");
  } catch (const std::length_error& e) {
    // The model's tables of distinct descriptions are full.
    THROW_SEXCEPTION(std::string(kErrorPrefix) + e.what() + ".");
  }
}

SwiftImport LoadImportXmlFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the file " + path + " cannot be opened.");
  return LoadImportXml(in);
}

SwiftParsedMessage LoadMessageXml(std::string_view text) {
  try {
    // The markup outside the elements is checked as in an import document
    // (pugixml lets text beside the root pass).
    TextSource source(text);
    std::istream in(&source);
    xmlload::ImportDocumentCutter cutter(in);
    xmlload::MessageFragment ignored;
    while (cutter.Next(ignored)) {
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    if (!parsed) FailParse(parsed, LineOfOffset(text, parsed.offset, 1), 0);
    const pugi::xml_node msg = PmmlRoot(document, text, 1).child("msg");
    if (!msg) THROW_SEXCEPTION(std::string(kErrorPrefix) + "the PMML element holds no msg element.");
    xmlload::MessageReader reader;
    return reader.Read(msg, xmlload::Place{text, 1, 0}, nullptr);
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Cannot allocate memory to read XML file.");
  } catch (const std::length_error& e) {
    THROW_SEXCEPTION(std::string(kErrorPrefix) + e.what() + ".");
  }
}
