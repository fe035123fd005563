// The shipped SR21 rule source compiled, written as real (enciphered and
// plain) rule files, loaded back through the rule file loader and dumped:
// what the loader reads must be what the compiler derived. Sample messages
// of the compiled types must walk through their state tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileWriter.h"
#include "rules/RuleSet.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/ReleaseWriter.h"
#include "rules/compiler/RuleSource.h"
#include "rules/compiler/StateWalk.h"

namespace {

const std::string kSourceFolder = std::string(QV_TEST_SOURCE_DIR) + "/../rulebase/SR21";

std::string Joined(const rulefile::FieldList& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(rulefile::kSeparator);
    line += fields[i];
  }
  return line;
}

std::string Blanked(std::string text) {
  ReplaceApostrophes(text);
  return text;
}

class ReleaseRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    release_ = new rulec::CompiledRelease(rulec::CompileRelease(rulec::ParseRuleFolder(kSourceFolder)));
    folder_ = new std::string(testenv::MakeFolder("rules"));
    rulec::WriteRelease(*release_, *folder_, RuleCipherKey::BuiltIn());
  }
  static void TearDownTestSuite() {
    delete release_;
    delete folder_;
  }

  static FileFormatLoader Loader() {
    FileFormatLoader loader(RuleCipherKey::BuiltIn());
    loader.SetRuleFolder(*folder_);
    loader.SetStandardsRelease("SR21");
    return loader;
  }

  static const rulec::DerivedMessage& Message(const std::string& type) {
    for (const rulec::DerivedMessage& message : release_->messages) {
      if (message.type == type) return message;
    }
    throw std::runtime_error("no " + type);
  }

  static const FormatSpecRow& Format(const std::string& tag) {
    for (const FormatSpecRow& row : release_->formatSpecs) {
      if (row.FMTTag == tag) return row;
    }
    throw std::runtime_error("no format " + tag);
  }

  static rulec::CompiledRelease* release_;
  static std::string* folder_;
};

rulec::CompiledRelease* ReleaseRoundTrip::release_ = nullptr;
std::string* ReleaseRoundTrip::folder_ = nullptr;

TEST_F(ReleaseRoundTrip, LoadedRuleSetsHoldTheDerivedRows) {
  for (const std::string type : {"MT103", "MT940", "MT540"}) {
    SCOPED_TRACE(type);
    const rulec::DerivedMessage& derived = Message(type);
    RuleSet ruleSet;
    const int loaded = Loader().LoadRuleSet(type, "", ruleSet);
    ASSERT_EQ(loaded, static_cast<int>(derived.stateRows.size()));

    // State table: the derived rows, in state and load order, with the format values of their tag.
    std::vector<std::string> expected, actual;
    for (StateTableRow row : derived.stateRows) {
      row.CopyFormatValues(Format(row.FSMTagValue));
      expected.push_back(Joined(rulefile::StateTableFields(row)) + "|" + row.FMTRegExpr + "|" + row.FMTContent + "|" +
                         row.FMTSecLineCond + "|" + row.FMTRuleChecks);
    }
    for (const auto& [state, rows] : ruleSet.stateTable) {
      for (const StateTableRow& row : rows) {
        actual.push_back(Joined(rulefile::StateTableFields(row)) + "|" + row.FMTRegExpr + "|" + row.FMTContent +
                         "|" + row.FMTSecLineCond + "|" + row.FMTRuleChecks);
      }
    }
    EXPECT_EQ(actual, expected);

    // Qualifier specifications (the loader blanks apostrophes in their texts).
    expected.clear();
    actual.clear();
    std::map<std::string, std::vector<std::string>> byKey;
    for (QualifSpecRow row : derived.qualifSpecs) {
      row.QLFShortDesc = Blanked(row.QLFShortDesc);
      row.QLFLogDesc = Blanked(row.QLFLogDesc);
      byKey[row.QLFKey].push_back(Joined(rulefile::QualifSpecFields(row)));
    }
    for (const auto& [key, rows] : byKey) expected.insert(expected.end(), rows.begin(), rows.end());
    for (const auto& [key, rows] : ruleSet.qualifSpecs) {
      for (const QualifSpecRow& row : rows) actual.push_back(Joined(rulefile::QualifSpecFields(row)));
    }
    EXPECT_EQ(actual, expected);
    if (type == "MT540") {
      EXPECT_GT(actual.size(), 150u);
    }

    // Descriptions: every derived row is found under both of its keys (the last one of a key wins).
    std::map<std::string, std::string> byLevel, byTag;
    for (DescriptionRow row : derived.descriptions) {
      row.DSCShortDesc = Blanked(row.DSCShortDesc);
      row.DSCLongDesc = Blanked(row.DSCLongDesc);
      byLevel[RuleSet::LevelKey(type, row.DSCContend, row.DSCSeqLevel)] = Joined(rulefile::DescriptionFields(row));
      byTag[RuleSet::TagKey(type, row.DSCContend, row.DSCTagNo)] = Joined(rulefile::DescriptionFields(row));
    }
    EXPECT_EQ(ruleSet.descriptionsByLevel.size(), byLevel.size());
    EXPECT_EQ(ruleSet.descriptionsByTag.size(), byTag.size());
    for (const auto& [key, row] : byLevel) {
      const DescriptionRow* found = ruleSet.descriptionsByLevel.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(Joined(rulefile::DescriptionFields(*found)), row);
    }
    for (const auto& [key, row] : byTag) {
      const DescriptionRow* found = ruleSet.descriptionsByTag.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(Joined(rulefile::DescriptionFields(*found)), row);
    }

    // Rule entries, with the marker the loader joins from the state table.
    ASSERT_EQ(ruleSet.ruleEntries.size(), derived.ruleEntries.size());
    for (std::size_t i = 0; i < derived.ruleEntries.size(); ++i) {
      EXPECT_EQ(Joined(rulefile::RuleEntryFields(0, type, ruleSet.ruleEntries[i])),
                Joined(rulefile::RuleEntryFields(0, type, derived.ruleEntries[i])));
      EXPECT_EQ(ruleSet.ruleEntries[i].SeqMarker, derived.ruleEntries[i].SeqMarker) << i;
    }

    // Multi-line details.
    expected.clear();
    actual.clear();
    for (const MLDetailRow& row : derived.mlDetails) expected.push_back(Joined(rulefile::MLDetailFields(row)));
    for (const auto& [key, rows] : ruleSet.mlDetails) {
      for (const MLDetailRow& row : rows) actual.push_back(Joined(rulefile::MLDetailFields(row)));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);

    // Format specifications and field details are global: all of them load.
    EXPECT_EQ(ruleSet.formatSpecs.size(), release_->formatSpecs.size());
    for (const FormatSpecRow& row : release_->formatSpecs) {
      const FormatSpecRow* found = ruleSet.formatSpecs.Find(row.FMTTag);
      ASSERT_NE(found, nullptr) << row.FMTTag;
      EXPECT_EQ(Joined(rulefile::FormatSpecFields(*found)), Joined(rulefile::FormatSpecFields(row)));
    }
    EXPECT_EQ(ruleSet.fieldDetails.size(), release_->fieldDetails.size());
  }
  EXPECT_FALSE(Message("MT103").mlDetails.empty());
}

TEST_F(ReleaseRoundTrip, CataloguesLoad) {
  FileFormatLoader loader = Loader();
  CodeMap codes, qualifierCodes;
  CurrencyMap currencies;
  MessageTypeNameMap names;
  loader.LoadSwiftCodes(codes);
  loader.LoadQualifierCodes(qualifierCodes);
  loader.LoadCurrencies(currencies);
  loader.LoadMessageTypeNames(names);
  EXPECT_EQ(codes.size(), release_->swiftCodes.size());
  ASSERT_NE(codes.Find("SETPRTY"), nullptr);
  EXPECT_EQ(codes.Find("SETPRTY")->CodeLongDesc, "Settlement Parties");
  EXPECT_EQ(qualifierCodes.size(), release_->qualifierCodes.size());
  ASSERT_NE(currencies.Find("EUR"), nullptr);
  EXPECT_EQ(currencies.Find("EUR")->CURMaxDecimals, 2);
  ASSERT_NE(currencies.Find("JPY"), nullptr);
  EXPECT_EQ(currencies.Find("JPY")->CURMaxDecimals, 0);
  ASSERT_EQ(names.size(), release_->messages.size());  // the compiled types only
  ASSERT_NE(names.Find("MT940"), nullptr);
  EXPECT_EQ(*names.Find("MT940"), "Customer Statement Message");
}

TEST_F(ReleaseRoundTrip, DumpGivesThePlainRows) {
  const std::string path = rulefile::RulePath(*folder_, "SR21", "StateTable9.dat");
  std::string expected = Joined({release_->version, release_->versionDetail}) + "\n";
  for (const rulec::DerivedMessage& message : release_->messages) {
    if (rulec::CategoryOf(message.type) != '9') continue;
    for (const StateTableRow& row : message.stateRows) expected += Joined(rulefile::StateTableFields(row)) + "\n";
  }
  EXPECT_EQ(rulec::DumpRuleFile(path, RuleCipherKey::BuiltIn()), expected);

  const std::string plain = rulefile::RulePath(*folder_, "SR21", "QualifSpec.dat");
  EXPECT_EQ(rulec::DumpRuleFile(plain, RuleCipherKey::BuiltIn()), testenv::ReadFile(plain));

  // An empty category file still has its header; a file cut short is no rule file.
  rulec::CompiledRelease catalogueOnly = *release_;
  catalogueOnly.messages.clear();
  catalogueOnly.ruleEntryIds.clear();
  catalogueOnly.typeNames.clear();
  const std::string emptyFolder = testenv::MakeFolder("catalogue-only");
  rulec::WriteRelease(catalogueOnly, emptyFolder, RuleCipherKey::BuiltIn());
  const std::string empty = rulefile::RulePath(emptyFolder, "SR21", "StateTable2.dat");
  EXPECT_EQ(rulec::DumpRuleFile(empty, RuleCipherKey::BuiltIn()), Joined({release_->version, release_->versionDetail}) + "\n");
  const std::string cut = *folder_ + "/cut.dat";
  testenv::WriteFile(cut, testenv::ReadFile(path).substr(0, 13));
  EXPECT_THROW(rulec::DumpRuleFile(cut, RuleCipherKey::BuiltIn()), std::runtime_error);
  EXPECT_THROW(rulec::DumpRuleFile(*folder_ + "/missing.dat", RuleCipherKey::BuiltIn()), std::runtime_error);
}

// Text blocks of sample messages (the public corpus beside the project) walk
// through the loaded state tables and form the expected sequences.
TEST_F(ReleaseRoundTrip, SampleMessagesWalkThroughTheLoadedStateTables) {
  struct Sample {
    const char* type;
    const char* file;
    const char* tree;  // the tags of the first text block, each sequence in brackets
  };
  const Sample samples[] = {
      {"MT540", "MT540/prowide-core__MT540Test.java_L31.fin",
       "GENL[16R 20C 23G 98C LINK[16R 20C 16S] 16S] TRADDET[16R 98A 98A 35B 16S] FIAC[16R 36B 97A 16S] "
       "SETDET[16R 22F SETPRTY[16R 95P 97A 16S] SETPRTY[16R 95P 97A 16S] SETPRTY[16R 95P 16S] 16S]"},
      {"MT540", "MT540/prowide-core__MtSwiftMessageJsonSchemaTest.java_L327.fin",
       "GENL[16R 20C 23G 98A LINK[16R 20C 16S] 16S] TRADDET[16R 98C 35B 16S] FIAC[16R 36B 97B 16S] "
       "SETDET[16R 22F SETPRTY[16R 95Q 16S] SETPRTY[16R 95P 98A 16S] SETPRTY[16R 95P 16S] "
       "SETPRTY[16R 95Q 98A 16S] SETPRTY[16R 95P 16S] 16S]"},
      {"MT103", "MT103/prowide-core__MT103ParserTest.java_L37.fin", "20 13C 23B 32A 33B 50A 53A 57A 59 70 71A"},
      {"MT103", "MT103/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L29.fin",
       "20 23B 32A 50K 59 70 71A"},
      {"MT103", "MT103/apache-camel__message2.txt", "20 13C 23B 23E 32A 33B 50K 52A 53A 57A 59 71A 72"},
      {"MT103", "MT103/prowide-core__SwiftWriterTest.java_L73.fin",
       "20 13C 13C 23B 32A 33B 50K 52A 57A 59 70 71A"},
      // Each 61 starts a statement line (the walker has no rule for a 61 right after a 61).
      {"MT940", "MT940/prowide-core__MT940ParserTest.java_L34.fin", "20 25 28C 60F 61[61] 61[61] 61[61] 61[61] 61[61] 62F 86"},
      {"MT940", "MT940/jejik-mt940__sparkasse.txt", "20 25 28C 60F 61[61 86] 62F"},
      {"MT940", "MT940/php-mt940__Rabo_sample3", "20 25 28C 60F 61[61 86] 61[61 86] 61[61 86] 61[61 86] 62F"},
      {"MT940", "MT940/wolph-mt940_betterplace__sepa_mt9401.sta",
       "20 25 28C 60F 61[61 86] 61[61 86] 61[61 86] 61[61 86] 61[61 86] 61[61 86] 61[61 86] 62F 64"},
      {"MT940", "MT940/goplasmatic-swiftmtmessage__comprehensive_demo.rs_L318.fin",
       "20 25 28C 60F 61[61 86] 61[61 86] 62F 64"},
  };
  std::map<std::string, std::map<int, std::vector<StateTableRow>>> tables;
  for (const std::string type : {"MT103", "MT940", "MT540"}) {
    RuleSet ruleSet;
    ASSERT_GT(Loader().LoadRuleSet(type, "", ruleSet), 0);
    for (const auto& [state, rows] : ruleSet.stateTable) tables[type][state].assign(rows.begin(), rows.end());
  }
  for (const Sample& sample : samples) {
    const std::string text = testenv::ReadFile(std::string(QV_SHARED_DIR) + "/corpus/" + sample.file);
    ASSERT_FALSE(text.empty()) << "no corpus file " << sample.file << " beside the project";
    // The first text block of the file.
    std::size_t start = text.find("{4:");
    if (start == std::string::npos) start = 0;  // a bare text block
    const std::size_t end = text.find("\n-}", start);
    const std::string block = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string tree;
    statewalk::Walker walker(tables[sample.type]);
    EXPECT_EQ(walker.Walk(statewalk::FieldsOf(block), &tree), "") << sample.file;
    EXPECT_EQ(tree, sample.tree) << sample.file;
  }
}

}  // namespace
