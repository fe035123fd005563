// Every message of the public corpus beside the project that the corpus
// believes valid and whose type the shipped SR21 rule base compiles walks
// through the derived state table of its type (tags, first-line patterns,
// sequence markers). Known exceptions are listed with their reason; an
// exception that starts to pass is reported too, so the list stays true.
// The corpus beside the project is part of the test (without it the test
// fails), and the number of messages walked is pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "rules/GeneralTools.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/RuleSource.h"
#include "rules/compiler/StateWalk.h"

namespace {

const std::string kSourceFolder = std::string(QV_TEST_SOURCE_DIR) + "/../rulebase/SR21";
const std::string kCorpus = std::string(QV_SHARED_DIR) + "/corpus/";

// Corpus files (path below the corpus folder) believed valid by their source
// that break the standard, with the reason; each was looked at.
const std::map<std::string, std::string> kKnownExceptions = {
    {"MT101/prowide-core__MT101.fin",
     "field 20 does not have the format of the standard"},
    {"MT101/prowide-core__SwiftMessageUtilsTest.java_L593.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT102/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L70.fin",
     "field 23B stands where the SR2021 layout has no place for it"},
    {"MT103/goplasmatic-swiftmtmessage__parse_mt103.rs_L5.fin",
     "field 21 stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__MT103ParserTest.java_L250.fin",
     "field 13C does not have the format of the standard"},
    {"MT103/prowide-core__MT103ParserTest.java_L400.fin",
     "field 50K does not have the format of the standard"},
    {"MT103/prowide-core__MT103ParserTest.java_L475.fin",
     "the text block ends on the last field line (the closing -} not on a line of its own)"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L114.fin",
     "field 32A stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L33.fin",
     "the text block ends on the last field line (the closing -} not on a line of its own)"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L76.fin",
     "the text block ends on the last field line (the closing -} not on a line of its own)"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L37.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L40.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L45.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L51.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L300.fin",
     "field 72 stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L307.fin",
     "field 72 stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L313.fin",
     "field 72 stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageTest.java_L347.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__SwiftMessageTest.java_L398.fin",
     "field 16R stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L240.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L250.fin",
     "field 32A stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L553.fin",
     "field 23E stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L573.fin",
     "field 32A stands where the SR2021 layout has no place for it"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L620.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT192/prowide-core__MTn9nParserTest.java_L29.fin",
     "field 11S does not have the format of the standard"},
    {"MT192/prowide-core__MTn9nParserTest.java_L42.fin",
     "field 11S does not have the format of the standard"},
    {"MT192/prowide-core__MTn9nParserTest.java_L57.fin",
     "field 11S does not have the format of the standard"},
    {"MT192/prowide-core__MTn9nParserTest.java_L76.fin",
     "field 11S does not have the format of the standard"},
    {"MT192/prowide-core__MTn9nParserTest.java_L93.fin",
     "field 11S does not have the format of the standard"},
    {"MT195/prowide-core__MTn9nParserTest.java_L158.fin",
     "field 11R does not have the format of the standard"},
    {"MT195/prowide-core__MTn9nParserTest.java_L179.fin",
     "field 11R does not have the format of the standard"},
    {"MT196/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L211.fin",
     "field 75 stands where the SR2021 layout has no place for it"},
    {"MT196/prowide-core__MTn9nParserTest.java_L205.fin",
     "field 75 stands where the SR2021 layout has no place for it"},
    {"MT198/prowide-core__CustomTagInParserTest.java_L35.fin",
     "field 20 does not have the format of the standard"},
    {"MT199/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L283.fin",
     "field 75 stands where the SR2021 layout has no place for it"},
    {"MT202/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L114.fin",
     "field 52A does not have the format of the standard"},
    {"MT202/prowide-core__SwiftMessageUtilsTest.java_L601.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT300/prowide-core__MT300Test.java_L27.fin",
     "field 22C does not have the format of the standard"},
    {"MT300/prowide-core__SWIFTMT300_0000039099_0002.txt",
     "field 22C does not have the format of the standard"},
    {"MT304/prowide-core__MT304Test.java_L27.fin",
     "53a is mandatory in B1 (and 57a optional); the sample puts 57A first"},
    {"MT320/prowide-core__MT320.txt",
     "field 58A stands where the SR2021 layout has no place for it"},
    {"MT340/prowide-core__MT340.fin",
     "field 22C does not have the format of the standard"},
    {"MT341/prowide-core__MT341.fin",
     "field 22C does not have the format of the standard"},
    {"MT360/prowide-core__MT360.fin",
     "field 72 does not have the format of the standard"},
    {"MT360/prowide-core__MT360Test.java_L28.fin",
     "field 15B stands where the SR2021 layout has no place for it"},
    {"MT360/prowide-core__MT360Test.java_L87.fin",
     "field 15B stands where the SR2021 layout has no place for it"},
    {"MT361/prowide-core__MT361Test.java_L28.fin",
     "field 15B stands where the SR2021 layout has no place for it"},
    {"MT362/prowide-core__MT362.fin",
     "field 22C does not have the format of the standard"},
    {"MT399/prowide-core__MtSwiftMessageTest.java_L167.fin",
     "field 79 stands where the SR2021 layout has no place for it"},
    {"MT535/prowide-core__SwiftMessageTest.java_L369.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT535/prowide-core__SwiftMessageTest.java_L394.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT535/prowide-core__SwiftParserConsumeTagTest.java_L273.fin",
     "field 35B does not have the format of the standard"},
    {"MT535/prowide-core__SwiftParserConsumeTagTest.java_L318.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT537/prowide-core__Issue78.java_L14.fin",
     "a status sequence without its mandatory transaction sequence B2"},
    {"MT541/prowide-core__MT541ParserTest.java_L35.fin",
     "field 16S stands where the SR2021 layout has no place for it"},
    {"MT541/prowide-core__SwiftMessageTest.java_L412.fin",
     "field 20C does not have the format of the standard"},
    {"MT564/prowide-core__MT564ParserTest.java_L187.fin",
     "an older layout: 92D ADEX in CAOPTN instead of SECMOVE"},
    {"MT569/prowide-core__UnparsedTextParsingTest.java_L36.fin",
     "field 35B stands where the SR2021 layout has no place for it"},
    {"MT707/prowide-core__SwiftMessageUtilsTest.java_L264.fin",
     "field 20 stands where the SR2021 layout has no place for it"},
    {"MT744/prowide-core__SwiftMessageUtilsTest.java_L276.fin",
     "field 34A stands where the SR2021 layout has no place for it"},
    {"MT744/prowide-core__SwiftMessageUtilsTest.java_L289.fin",
     "field 34B stands where the SR2021 layout has no place for it"},
    {"MT750/prowide-core__SwiftMessageUtilsTest.java_L303.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT752/prowide-core__SwiftMessageUtilsTest.java_L319.fin",
     "field 32B stands where the SR2021 layout has no place for it"},
    {"MT760/prowide-core__MT798Test.java_L62.fin",
     "the pre-2021 MT760 layout (27A first)"},
    {"MT760/prowide-core__SwiftMessageUtilsTest.java_L364.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT765/prowide-core__SwiftMessageUtilsTest.java_L400.fin",
     "field 31C stands where the SR2021 layout has no place for it"},
    {"MT786/prowide-core__SwiftMessageUtilsTest.java_L461.fin",
     "field 32B stands where the SR2021 layout has no place for it"},
    {"MT940/jejik-mt940__ing-dos.txt",
     "field 61 does not have the format of the standard"},
    {"MT940/php-mt940__Asn_sample",
     "field 61 does not have the format of the standard"},
    {"MT940/php-mt940__Knab_sample",
     "field 86 does not have the format of the standard"},
    {"MT940/prowide-core__IssueGh148Test.java_L30.fin",
     "field 61 does not have the format of the standard"},
    {"MT940/prowide-core__TabInFieldValueTest.java_L34.fin",
     "field 61 does not have the format of the standard"},
    {"MT940/prowide-core__UnparsedTextListTest.java_L157.fin",
     "field 20 does not have the format of the standard"},
    {"MT940/wolph-mt940_ASNB__mt940.txt",
     "field 61 does not have the format of the standard"},
    {"MT941/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L361.fin",
     "28C where MT941 has field 28"},
    {"MT942/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L411.fin",
     "13D before 34F and a 60F, which MT942 does not have"},
    {"MT950/prowide-core__SwiftMessageTest.java_L363.fin",
     "cut short: mandatory fields of the type are missing"},
    {"MT950/prowide-core__SwiftMessageTest.java_L383.fin",
     "cut short: mandatory fields of the type are missing"},
};

struct Message {
  std::string type;   // "MT103"
  std::string block;  // the text block
};

// The messages with blocks 2 and 4 of a file, in file order.
std::vector<Message> MessagesOf(const std::string& text) {
  std::vector<Message> out;
  std::size_t at = 0;
  while ((at = text.find("{2:", at)) != std::string::npos) {
    const std::size_t body = text.find("{4:", at);
    if (body == std::string::npos) break;
    const std::size_t end = text.find("\n-}", body);
    if (text.size() < at + 7) break;
    out.push_back({"MT" + text.substr(at + 4, 3),
                   text.substr(body, end == std::string::npos ? std::string::npos : end - body)});
    at = body;
  }
  return out;
}

// Cells of a tab-separated line, empty ones kept (an empty last one dropped).
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  generaltools::Split(line, "\t", true, cells);
  return cells;
}

// Messages (with blocks 2 and 4) of the files believed valid whose type the
// release compiles, and the files among them; counted apart from this code
// from PROVENANCE.tsv, the files and the rule source's type list.
constexpr int kWalked = 245;
constexpr std::size_t kWalkedFiles = 194;

TEST(ShippedCorpusWalk, ValidSamplesOfCompiledTypesWalkThroughTheirStateTables) {
  const std::string provenance = testenv::ReadFile(kCorpus + "PROVENANCE.tsv");
  ASSERT_FALSE(provenance.empty()) << "no corpus at " << kCorpus;
  const rulec::CompiledRelease release = rulec::CompileRelease(rulec::ParseRuleFolder(kSourceFolder));

  const statewalk::StateTables tables = statewalk::StateTablesOf(release);

  std::istringstream lines(provenance);
  std::string line;
  std::getline(lines, line);  // header
  int walked = 0;
  std::set<std::string> walkedFiles;
  std::set<std::string> failedFiles;
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = SplitTabs(line);
    if (cells.size() < 9 || cells[8].rfind("VALID", 0) != 0) continue;
    const std::string& path = cells[0];
    for (const Message& message : MessagesOf(testenv::ReadFile(kCorpus + path))) {
      const auto table = tables.find(message.type);
      if (table == tables.end()) continue;
      std::string tree;
      statewalk::Walker walker(table->second);
      const std::string failure = walker.Walk(statewalk::FieldsOf(message.block), &tree);
      ++walked;
      walkedFiles.insert(path);
      if (failure.empty()) continue;
      failedFiles.insert(path);
      if (kKnownExceptions.count(path) == 0) ADD_FAILURE() << path << " (" << message.type << "): " << failure;
    }
  }
  for (const auto& [path, reason] : kKnownExceptions) {
    EXPECT_EQ(failedFiles.count(path), 1u) << path << " now walks; remove it from the exceptions (" << reason << ")";
  }
  EXPECT_EQ(walked, kWalked);
  EXPECT_EQ(walkedFiles.size(), kWalkedFiles);
}

}  // namespace
