#include "rules/compiler/ReleaseWriter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "rules/RuleFileFormat.h"
#include "rules/RuleFileWriter.h"

namespace rulec {
namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> WriteRelease(const CompiledRelease& release, const std::string& folder,
                                      const RuleCipherKey& key) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("Can't create rule folder " + folder + ": " + error.message());

  using rulefile::FieldList;
  const FieldList header = {release.version, release.versionDetail};
  std::vector<std::string> written;
  const auto write = [&](const std::string& name, const std::vector<FieldList>& rows, bool enciphered) {
    const std::string path = rulefile::RulePath(folder, release.release, name);
    rulefile::WriteRuleFile(path, enciphered ? rulefile::EncipheredFile(header, rows, key) : rulefile::PlainFile(rows));
    written.push_back(path);
  };

  std::vector<FieldList> rows;
  for (const FormatSpecRow& row : release.formatSpecs) rows.push_back(rulefile::FormatSpecFields(row));
  write(std::string(rulefile::kFormatSpec.fileName), rows, true);

  for (char category = '1'; category <= '9'; ++category) {
    rows.clear();
    for (const DerivedMessage& message : release.messages) {
      if (CategoryOf(message.type) != category) continue;
      for (const StateTableRow& row : message.stateRows) rows.push_back(rulefile::StateTableFields(row));
    }
    write(rulefile::StateTableFileName(std::string("MT") + category + "00"), rows, true);
  }

  rows.clear();
  for (const FieldDetailRow& row : release.fieldDetails) rows.push_back(rulefile::FieldDetailFields(row));
  write(std::string(rulefile::kFieldDetail.fileName), rows, true);

  rows.clear();
  for (const DerivedMessage& message : release.messages) {
    for (const DescriptionRow& row : message.descriptions) rows.push_back(rulefile::DescriptionFields(row));
  }
  write(std::string(rulefile::kDescription.fileName), rows, true);

  rows.clear();
  for (std::size_t m = 0; m < release.messages.size(); ++m) {
    const DerivedMessage& message = release.messages[m];
    for (std::size_t i = 0; i < message.ruleEntries.size(); ++i) {
      rows.push_back(rulefile::RuleEntryFields(release.ruleEntryIds[m][i], message.type, message.ruleEntries[i]));
    }
  }
  write(std::string(rulefile::kRuleEntry.fileName), rows, true);

  rows.clear();
  for (const CodeRow& row : release.swiftCodes) rows.push_back(rulefile::SwiftCodeFields(row));
  write(std::string(rulefile::kSwiftCodes.fileName), rows, true);

  rows.clear();
  for (const CodeRow& row : release.qualifierCodes) rows.push_back(rulefile::QualifierCodeFields(row));
  write(std::string(rulefile::kQualifierCodes.fileName), rows, true);

  rows.clear();
  for (std::size_t i = 0; i < release.currencies.size(); ++i) {
    rows.push_back(rulefile::CurrencyFields(release.currencyIds[i], release.currencies[i]));
  }
  write(std::string(rulefile::kCurrency.fileName), rows, true);

  rows.clear();
  for (std::size_t i = 0; i < release.typeNames.size(); ++i) {
    rows.push_back(rulefile::MessageTypeFields(static_cast<int>(i) + 1, release.typeNames[i].first,
                                               release.typeNames[i].second));
  }
  write(std::string(rulefile::kMessageTypes.fileName), rows, true);

  rows.clear();
  for (std::size_t i = 0; i < release.codeLists.size(); ++i) {
    rows.push_back(rulefile::CodeListFields(static_cast<int>(i) + 1, release.codeLists[i]));
  }
  write(std::string(rulefile::kCodeLists.fileName), rows, true);

  rows.clear();
  for (const DerivedMessage& message : release.messages) {
    for (const MLDetailRow& row : message.mlDetails) rows.push_back(rulefile::MLDetailFields(row));
  }
  write(std::string(rulefile::kMLDetail.fileName), rows, false);

  rows.clear();
  for (const DerivedMessage& message : release.messages) {
    for (const QualifSpecRow& row : message.qualifSpecs) rows.push_back(rulefile::QualifSpecFields(row));
  }
  write(std::string(rulefile::kQualifSpec.fileName), rows, false);
  return written;
}

bool IsPlainRuleFile(const std::string& path) {
  return EndsWith(path, std::string(rulefile::kMLDetail.fileName)) ||
         EndsWith(path, std::string(rulefile::kQualifSpec.fileName)) || EndsWith(path, "NetworkRules.dat");
}

std::string DumpRuleFile(const std::string& path, const RuleCipherKey& key) {
  // A folder opens as a stream that reads nothing: it would dump as empty.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw std::runtime_error("Can't open format file " + path + " (not a file)");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Can't open format file " + path);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Can't read format file " + path);
  const std::string bytes = buffer.str();
  if (IsPlainRuleFile(path)) return bytes;
  RuleCipher cipher(key);
  std::string text;
  if (!cipher.Decipher(bytes, &text)) throw std::runtime_error("Can't read format file " + path + " (decryption error).");
  // The table ends at the first empty line; what follows is filler.
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end == start) break;
    out.append(text, start, end - start);
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

}  // namespace rulec
