#include "xml/ImportXmlDocument.h"

#include <charconv>
#include <string_view>

#include "base/AppLog.h"
#include "base/SException.h"
#include "xml/MessageXmlWriter.h"

namespace importxml {
namespace {

void PutNumber(int value, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string LocalTimeText(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  return std::string(text, n);
}

}  // namespace

void Put(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string DocumentStart(const SwiftImport& import, std::time_t now) {
  std::string out;
  out += messagexml::kXmlDeclarationLine;
  out += messagexml::kPmmlStartLine;
  out += "<import msgCount=\"";
  PutNumber(import.messageCount, out);
  out += "\" errCount=\"";
  PutNumber(import.errorCount, out);
  out += "\" status=\"";
  PutNumber(import.status, out);
  out += "\" timeStamp=\"";
  out += LocalTimeText(now);
  out += "\" fileName=\"";
  XmlTextBuffer fileName;
  messagexml::AppendEncoded(import.fileName, "import", "fileName", fileName);
  out += fileName.view();
  out += "\" importId=\"";
  import.importId.AppendTo(out);
  out += "\" >\n";
  return out;
}

std::string_view DocumentEnd() { return "</import>\n</PMML>\n"; }

bool AppendMessage(const SwiftParsedMessage& message, std::size_t index, const MatchKeyFunction& matchKey,
                   XmlTextBuffer& out, std::vector<ImportXmlFailure>* failures) {
  const std::size_t start = out.size();
  try {
    if (matchKey) {
      const std::string key = matchKey(message);
      messagexml::AppendMsgElement(message, key, messagexml::DocumentShape::kImport, out);
    } else {
      messagexml::AppendMsgElement(message, message.matchKey, messagexml::DocumentShape::kImport, out);
    }
    return true;
  } catch (const SException& e) {
    out.SetEnd(out.view().data() + start);
    if (failures != nullptr) {
      failures->push_back({index, message.number, message.messageType, e.Text()});
    } else {
      AppLog::Instance().Write("Message " + std::to_string(message.number) + " (" + message.messageType +
                               ") left out of the import document: " + e.Text());
    }
    return false;
  }
}

}  // namespace importxml

void WriteImportXml(const SwiftImport& import, std::ostream& out, const MatchKeyFunction& matchKey) {
  WriteImportXml(import, out, matchKey, nullptr);
}

void WriteImportXml(const SwiftImport& import, std::ostream& out, const MatchKeyFunction& matchKey,
                    std::vector<ImportXmlFailure>* failures) {
  importxml::Put(out, importxml::DocumentStart(import, std::time(nullptr)));
  XmlTextBuffer buffer;
  for (std::size_t i = 0; i < import.messages.size() && out; ++i) {
    buffer.clear();
    if (importxml::AppendMessage(import.messages[i], i, matchKey, buffer, failures))
      importxml::Put(out, buffer.view());
  }
  if (out) importxml::Put(out, importxml::DocumentEnd());
}
