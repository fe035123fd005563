// Rule files: arbitrary bytes go through the line reader and the field
// splitter, through the decryption path as an enciphered file, and (enciphered
// with the project's own cipher, so that the text gets read) through the
// table readers (the code lists among them). Every outcome must be rows or one of the loader's errors.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "base/SException.h"
#include "rules/CodeListTable.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileWriter.h"

namespace {

// Every input rewrites the rule files in the target's private folder.
void Write(const std::string& name, std::string_view bytes) {
  rulefile::WriteRuleFile(fuzzscratch::Folder() + "/FZ" + name, bytes);
}

std::string Enciphered(std::string_view text) {
  std::string plain(text);
  while (plain.size() % 8 != 0) plain.push_back('\n');
  RuleCipher cipher(RuleCipherKey::BuiltIn());
  std::string bytes;
  cipher.Encipher(plain, &bytes);
  return bytes;
}

void CheckReaderAndSplitter(std::string_view text) {
  for (auto mode : {rulefile::LineReader::LongLines::kSplit, rulefile::LineReader::LongLines::kWhole}) {
    rulefile::LineReader reader(text, 64, mode);
    std::string_view line;
    bool tooLong = false;
    std::size_t bytes = 0;
    while (reader.Next(&line, &tooLong)) {
      if (mode == rulefile::LineReader::LongLines::kSplit && line.size() > 64) __builtin_trap();
      if (line.find('\n') != std::string_view::npos) __builtin_trap();
      bytes += line.size();
      std::string_view fields[16];
      const std::size_t count = rulefile::SplitFields(line, fields);
      if (count > 16 || count == 1) __builtin_trap();  // a separator always gives two fields
      for (std::size_t i = 0; i < count; ++i) {
        rulefile::ToInt(fields[i]);
        rulefile::TrimBlanksCrLf(fields[i]);
      }
    }
    if (bytes > text.size()) __builtin_trap();
  }
}

template <class Load>
void Guarded(Load&& load) {
  try {
    load();
  } catch (const SException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("rule_loader_fuzz");
  rulefile::FieldList end = {"2", "END", "", "", "End", "", "", "", "", "0", "", "", ""};
  rulefile::FieldList ref = {"1", "20", "16x", "^(.*)$", "Reference", "", "", "", "", "0", "", "", ""};
  Write("FormatSpec.dat", rulefile::EncipheredFile({"h"}, {ref, end}, RuleCipherKey::BuiltIn()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckReaderAndSplitter(body);

  FileFormatLoader loader(RuleCipherKey::BuiltIn());
  loader.SetRuleFolder(fuzzscratch::Folder());
  loader.SetStandardsRelease("FZ");
  RuleSet set;
  switch (data[0] % 4) {
    case 0:  // raw bytes: the decryption path
      Write("StateTable1.dat", body);
      Guarded([&] { loader.LoadStateTable("MT101", set.stateTable, set.formatSpecs); });
      break;
    case 1: {  // the text of a state table and its rule entries
      const std::string bytes = Enciphered(body);
      Write("StateTable1.dat", bytes);
      Write("RuleEntry.dat", bytes);
      Guarded([&] { loader.LoadStateTable("MT101", set.stateTable, set.formatSpecs); });
      Guarded([&] { loader.LoadCancelledStateTable("MT192", "MT101", set.stateTable, set.formatSpecs); });
      Guarded([&] { loader.LoadRuleEntries("MT101", set.ruleEntries); });
      break;
    }
    case 2: {  // the other enciphered tables
      const std::string bytes = Enciphered(body);
      for (const char* name : {"FieldDetail.dat", "Description.dat", "SwiftCodes.dat", "QualifierCodes.dat",
                               "Currency.dat", "MessageTypes.dat", "CodeLists.dat"}) {
        Write(name, bytes);
      }
      CodeMap codes;
      CurrencyMap currencies;
      MessageTypeNameMap names;
      CodeListTable lists;
      Guarded([&] { loader.LoadFieldDetails(set.fieldDetails); });
      Guarded([&] { loader.LoadDescriptions("MT101", "MT103", set.descriptionsByLevel, set.descriptionsByTag); });
      Guarded([&] { loader.LoadSwiftCodes(codes); });
      Guarded([&] { loader.LoadQualifierCodes(codes); });
      Guarded([&] { loader.LoadCurrencies(currencies); });
      Guarded([&] { loader.LoadMessageTypeNames(names); });
      Guarded([&] { loader.LoadCodeLists("MT101", lists); });
      // A loaded list holds every code it names.
      for (const char* tag : {"23E", "71A", "22F", ""}) {
        const auto* found = lists.ListsOf(tag);
        if (found == nullptr) continue;
        for (const CodeList& list : *found) {
          std::string_view text = list.AllowedText();
          while (!text.empty()) {
            const std::size_t comma = text.find(", ");
            if (!list.Contains(text.substr(0, comma))) __builtin_trap();
            text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 2);
          }
        }
      }
      break;
    }
    default:  // the plain tables
      Write("MLDetail.dat", body);
      Write("QualifSpec.dat", body);
      Guarded([&] { loader.LoadMLDetails("MT101", set.mlDetails); });
      Guarded([&] { loader.LoadQualifSpecs("MT101", set.qualifSpecs); });
      break;
  }
  return 0;
}
