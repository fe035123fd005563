#include "rules/FileFormatLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AppLog.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileVersion.h"
#include "rules/RuleFileWriter.h"

namespace {

using rulefile::FieldList;
using Rows = std::vector<FieldList>;

const std::string S(1, rulefile::kSeparator);

FieldList Spec(const std::string& tag, const std::string& description = "", const std::string& content = "16x") {
  return {"1", tag, content, "^(.*)$", description, "", "", "", "", "0", "", "", ""};
}

FieldList State(const std::string& id, const std::string& type, const std::string& state, const std::string& next,
                const std::string& tag, const std::string& marker = "", const std::string& tagNo = "1") {
  return {id, type, state, next, tag, "0", marker, "", "", tagNo};
}

FieldList Desc(const std::string& type, const std::string& contend, const std::string& shortDesc,
               const std::string& level = "0", const std::string& tagNo = "1") {
  return {"1", type, contend, level, shortDesc, "long " + shortDesc, tagNo};
}

FieldList Entry(const std::string& type, const std::string& status, const std::string& tag, const std::string& tagNo) {
  return {"9", type, status, tag, "", "generic", "detailed", "", tagNo, "1", "2", "3", "4", "5", "14", "1"};
}

// Reads the state numbers of a table as "state:id" in table order.
std::string States(const StateTable& table) {
  std::string out;
  for (const auto& [state, rows] : table) {
    for (const StateTableRow& row : rows) out += std::to_string(state) + ":" + std::to_string(row.FSMId) + " ";
  }
  return out;
}

std::string Enciphered(std::string_view plaintext, const RuleCipherKey& key = RuleCipherKey::BuiltIn()) {
  RuleCipher cipher(key);
  std::string bytes;
  EXPECT_TRUE(cipher.Encipher(plaintext, &bytes));
  return bytes;
}

// Pads a hand-made plaintext with LFs to whole cipher blocks.
std::string Padded(std::string text) {
  while (text.size() % 8 != 0) text.push_back('\n');
  return text;
}

std::string Line(const FieldList& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? S : "") + fields[i];
  return line;
}

class FileFormatLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = testenv::MakeFolder(std::string("rules-") + info->name());
    AppLog::ResetForTest();
    AppLog::SetFixedPath(folder_ + "/app.log");
    SettingsStore::Instance().SetString("APPLICATION", "PathToRuleFiles", folder_);
    SettingsStore::Instance().SetString("PARSER", "StandardsRelease", "SR21");
    loader_.ConfigureFromSettings();
  }
  void TearDown() override { AppLog::ResetForTest(); }

  std::string Path(const std::string& name) const { return folder_ + "/SR21" + name; }
  void WriteEnciphered(const std::string& name, const FieldList& header, const Rows& rows) {
    rulefile::WriteRuleFile(Path(name), rulefile::EncipheredFile(header, rows, RuleCipherKey::BuiltIn()));
  }
  void WriteRaw(const std::string& name, const std::string& bytes) { rulefile::WriteRuleFile(Path(name), bytes); }
  void WritePlain(const std::string& name, const Rows& rows) { WriteRaw(name, rulefile::PlainFile(rows)); }
  std::string Log() const { return testenv::ReadFile(folder_ + "/app.log"); }

  // A small rule base: MT101 and MT103 in category 1 (MT192 cancels MT103).
  void WriteCategoryOne() {
    WriteEnciphered("FormatSpec.dat", {"FMTId", "FMTTag"},
                    {Spec("20", "Reference"), Spec("11S", "MT and Date"), Spec("23B", "Bank Operation Code"),
                     Spec("END", "End"), Spec("20", "Second Reference")});
    WriteEnciphered("StateTable1.dat", {" 2.1 \r", "SR21 build 7"},
                    {State("1", "MT101", "0", "1", "20", "", "1"), State("2", "MT101", "1", "2", "END", "", "2"),
                     State("3", "MT103", "0", "1", "20", "", "1"), State("4", "MT103", "1", "2", "23B", "", "05"),
                     State("5", "MT103", "2", "3", "END", "", "6"), State("6", "MT192", "0", "1", "20", "", "1"),
                     State("7", "MT192", "1", "2", "11S", "", "2"), State("8", "MT192", "2", "3", "END", "", "3")});
    WriteEnciphered("Description.dat", {"DSCId"},
                    {Desc("MT192", "20", "Sender's Reference", "0", "1"), Desc("MT103", "20", "Payment Reference"),
                     Desc("MT103", "23B", "Code", "0", "5"), Desc("MT202", "20", "Other"),
                     Desc("MT192", "11S", "Original", "0", "2")});
    WriteEnciphered("FieldDetail.dat", {"FLDId"}, {{"1", "20", "1", "Reference", "^(.*)$", "0", "", "0", "0", "0"}});
    WritePlain("MLDetail.dat", {{"1", "MT103", "MT103_72_", "1", "0", "^(/)", "^/(.*)$", "Sender's info", "0", ""}});
    WritePlain("QualifSpec.dat", {{"1", "MT192_20_1", "1", "1", "1", "SEME", "C", "Sender's", "Sender's Reference"}});
    WriteEnciphered("RuleEntry.dat", {"RULId"}, {Entry("MT192", "M", "20", "1"), Entry("MT103", "M", "23B", "5")});
  }

  std::string folder_;
  FileFormatLoader loader_;
};

TEST_F(FileFormatLoaderTest, LoadsTheStateTableOfOneTypeWithItsFormatValues) {
  WriteCategoryOne();
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT103", table, specs), 3);
  EXPECT_EQ(States(table), "0:3 1:4 2:5 ");
  const StateTableRow& row = table.Rows(0)[0];
  EXPECT_EQ(row.FSMMsgType, "MT103");
  EXPECT_EQ(row.FMTDescription, "Reference");  // the first row of tag 20 wins
  EXPECT_EQ(row.FMTRegExpr, "^(.*)$");
  EXPECT_EQ(row.FMTContent, "16x");
  EXPECT_EQ(specs.size(), 4u);
  EXPECT_EQ(specs.Find("20")->FMTDescription, "Reference");
  EXPECT_EQ(CurrentRuleFileVersion().ruleFileVersion, "2.1");
  EXPECT_EQ(CurrentRuleFileVersion().ruleFileVersionDetail, "SR21 build 7");
}

TEST_F(FileFormatLoaderTest, HeaderWithoutSeparatorLeavesTheVersionAlone) {
  CurrentRuleFileVersion() = {"V", "D"};
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20")});
  WriteEnciphered("StateTable1.dat", {"9.9"}, {State("1", "MT101", "0", "1", "20")});
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 1);
  EXPECT_EQ(CurrentRuleFileVersion().ruleFileVersion, "V");
  EXPECT_EQ(CurrentRuleFileVersion().ruleFileVersionDetail, "D");
}

TEST_F(FileFormatLoaderTest, ATagWithoutFormatStopsTheLoadWithZero) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20"), Spec("21")});
  WriteEnciphered("StateTable1.dat", {"V", "D"},
                  {State("1", "MT101", "0", "1", "20"), State("2", "MT101", "1", "2", "END"),
                   State("3", "MT101", "2", "3", "21")});
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 0);
  EXPECT_EQ(States(table), "0:1 ");  // rows before the stop stay
}

TEST_F(FileFormatLoaderTest, AnEmptyLineEndsTheTable) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20"), Spec("21")});
  const std::string plain = "V" + S + "D\n" + Line(State("1", "MT101", "0", "1", "20")) + "\n\n" +
                            Line(State("2", "MT101", "1", "2", "21")) + "\n";
  WriteRaw("StateTable1.dat", Enciphered(Padded(plain)));
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 1);
  EXPECT_EQ(States(table), "0:1 ");
}

TEST_F(FileFormatLoaderTest, AFileThatIsNotWholeBlocksIsADecryptionError) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20")});
  WriteRaw("StateTable1.dat", std::string(1030, '\x5A'));
  StateTable table;
  FormatSpecMap specs;
  try {
    loader_.LoadStateTable("MT101", table, specs);
    FAIL() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Can't read format file " + Path("StateTable1.dat") + " (decryption error).");
  }
  EXPECT_TRUE(table.empty());
}

TEST_F(FileFormatLoaderTest, EveryTruncationOfAFileLoadsAPrefixOrFailsCleanly) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20"), Spec("END")});
  Rows rows;
  for (int i = 0; i < 24; ++i) {
    rows.push_back(State(std::to_string(i + 1), "MT101", std::to_string(i), "1", "20"));
    rows.back()[8] = std::string(32, 'A' + i);
  }
  const std::string full = rulefile::EncipheredFile({"V", "D"}, rows, RuleCipherKey::BuiltIn());
  ASSERT_GT(full.size(), rulefile::kChunkSize);  // the chain runs across chunks
  for (std::size_t length = 0; length <= full.size(); ++length) {
    WriteRaw("StateTable1.dat", full.substr(0, length));
    StateTable table;
    FormatSpecMap specs;
    if (length % 8 != 0) {
      EXPECT_THROW(loader_.LoadStateTable("MT101", table, specs), SException) << length;
    } else {
      const int added = loader_.LoadStateTable("MT101", table, specs);
      EXPECT_EQ(static_cast<std::size_t>(added), table.size()) << length;
      if (length == full.size()) {
        EXPECT_EQ(added, 24);
        EXPECT_EQ(table.Rows(23)[0].FSMContend, std::string(32, 'A' + 23));
      } else {
        EXPECT_LE(added, 24) << length;  // a prefix (the cut may take only the padding)
      }
    }
  }
}

TEST_F(FileFormatLoaderTest, AFileEncipheredWithAnotherKeyLoadsNothing) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20")});
  const RuleCipherKey other{*ParseHexBlock("133457799BBCDFF1"), *ParseHexBlock("0000000000000000")};
  rulefile::WriteRuleFile(Path("StateTable1.dat"),
                          rulefile::EncipheredFile({"V", "D"}, {State("1", "MT101", "0", "1", "20")}, other));
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 0);
  EXPECT_TRUE(table.empty());
}

TEST_F(FileFormatLoaderTest, KeyAndVectorCanComeFromTheSettings) {
  const RuleCipherKey custom{*ParseHexBlock("133457799BBCDFF1"), *ParseHexBlock("0011223344556677")};
  rulefile::WriteRuleFile(Path("Currency.dat"),
                          rulefile::EncipheredFile({"h"}, {{"65", "EUR", "Euro", "2", "EU", "Europe"}}, custom));
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileKey", "133457799BBCDFF1");
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileIV", "0011223344556677");
  FileFormatLoader loader;
  SettingsStore::Instance().Remove("APPLICATION", "RuleFileKey");
  SettingsStore::Instance().Remove("APPLICATION", "RuleFileIV");
  loader.ConfigureFromSettings();
  CurrencyMap currencies;
  loader.LoadCurrencies(currencies);
  ASSERT_NE(currencies.Find("EUR"), nullptr);
  EXPECT_EQ(currencies.Find("EUR")->CURId, "A");  // the low byte of 65
}

TEST_F(FileFormatLoaderTest, MissingFilesNameTheirPath) {
  SettingsStore::Instance().SetString("PARSER", "StandardsRelease", "SR20");
  loader_.ConfigureFromSettings();
  struct Case {
    std::string file;
    std::function<void()> load;
  };
  StateTable table;
  FormatSpecMap specs;
  RuleSet set;
  CodeMap codes;
  CurrencyMap currencies;
  MessageTypeNameMap names;
  const std::vector<Case> cases = {
      {"FormatSpec.dat", [&] { loader_.LoadStateTable("MT101", table, specs); }},
      {"StateTable5.dat", [&] { loader_.LoadCancelledStateTable("MT592", "MT540", table, specs); }},
      {"FieldDetail.dat", [&] { loader_.LoadFieldDetails(set.fieldDetails); }},
      {"MLDetail.dat", [&] { loader_.LoadMLDetails("MT940", set.mlDetails); }},
      {"QualifSpec.dat", [&] { loader_.LoadQualifSpecs("MT540", set.qualifSpecs); }},
      {"Description.dat", [&] { loader_.LoadDescriptions("MT101", "", set.descriptionsByLevel, set.descriptionsByTag); }},
      {"StateTable9.dat", [&] { loader_.LoadRuleEntries("MT940", set.ruleEntries); }},
      {"SwiftCodes.dat", [&] { loader_.LoadSwiftCodes(codes); }},
      {"QualifierCodes.dat", [&] { loader_.LoadQualifierCodes(codes); }},
      {"Currency.dat", [&] { loader_.LoadCurrencies(currencies); }},
      {"MessageTypes.dat", [&] { loader_.LoadMessageTypeNames(names); }},
  };
  for (const Case& c : cases) {
    try {
      c.load();
      ADD_FAILURE() << "no exception for " << c.file;
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), "Can't open format file " + folder_ + "/SR20" + c.file);
    }
  }
}

TEST_F(FileFormatLoaderTest, OnlyTheNamedFieldsLoseTrailingLineEnds) {
  FieldList spec = Spec("20");
  for (std::string& field : spec) field += "\r";
  WriteEnciphered("FormatSpec.dat", {"h"}, {spec});
  FieldList state = State("1", "MT101", "0", "1", "20");
  state[7] = "Q\r";
  state[8] = "C\r";
  state[9] = "7\r";
  WriteEnciphered("StateTable1.dat", {"V", "D"}, {state});
  WriteEnciphered("QualifierCodes.dat", {"h"}, {{"1", "PREP", "Preparation\r"}});
  WriteEnciphered("SwiftCodes.dat", {"h"}, {{"1", "NEWM", "New\r", "New Message\r"}});

  StateTable table;
  FormatSpecMap specs;
  // The format row's tag keeps its CR, so the state row's tag 20 finds no format.
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 0);
  const FormatSpecRow& row = *specs.Find("20\r");
  EXPECT_EQ(row.FMTContent, "16x\r");
  EXPECT_EQ(row.FMTRegExpr, "^(.*)$\r");
  EXPECT_EQ(row.FMTDescription, "");
  EXPECT_EQ(row.FMTMsgType, "");
  EXPECT_EQ(row.FMTRuleApplied, "");
  EXPECT_EQ(row.FMTMoreLines, 0);

  specs.AddFirst("20", FormatSpecRow());
  ASSERT_EQ(loader_.LoadStateTable("MT101", table, specs), 1);
  const StateTableRow& stateRow = table.Rows(0)[0];
  EXPECT_EQ(stateRow.FSMQualifier, "Q\r");
  EXPECT_EQ(stateRow.FSMContend, "C");
  EXPECT_EQ(stateRow.FSMTagNo, "7");

  CodeMap qualifierCodes;
  loader_.LoadQualifierCodes(qualifierCodes);
  EXPECT_EQ(qualifierCodes.Find("PREP")->CodeLongDesc, "Preparation\r");
  CodeMap swiftCodes;
  loader_.LoadSwiftCodes(swiftCodes);
  EXPECT_EQ(swiftCodes.Find("NEWM")->CodeShortDesc, "New\r");
  EXPECT_EQ(swiftCodes.Find("NEWM")->CodeLongDesc, "New Message");
}

TEST_F(FileFormatLoaderTest, MalformedLinesAreSkippedAndLoggedOncePerFile) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20"), Spec("21")});
  FieldList shortRow = State("2", "MT101", "1", "2", "21");
  shortRow.pop_back();
  FieldList longRow = State("4", "MT101", "3", "4", "21");
  longRow[8] = std::string(10000, 'x');
  const std::string plain = "V" + S + "D\n" + Line(State("1", "MT101", "0", "1", "20")) + "\n" + Line(shortRow) +
                            "\nno separator here\n" + Line(longRow) + "\n" + Line(State("5", "MT101", "4", "5", "21")) +
                            "\n";
  WriteRaw("StateTable1.dat", Enciphered(Padded(plain)));
  StateTable table;
  FormatSpecMap specs;
  EXPECT_EQ(loader_.LoadStateTable("MT101", table, specs), 2);
  EXPECT_EQ(States(table), "0:1 4:5 ");
  const std::string log = Log();
  EXPECT_NE(log.find("Rule file " + Path("StateTable1.dat") + ": 3 line(s) skipped"), std::string::npos) << log;
  EXPECT_NE(log.find("the first is line 3."), std::string::npos) << log;
  EXPECT_EQ(log.find("FormatSpec.dat"), std::string::npos) << log;  // a clean file logs nothing
}

TEST_F(FileFormatLoaderTest, PlainFilesFilterByTypeAndSplitOverlongLines) {
  WritePlain("MLDetail.dat", {{"1", "MT940", "MT940_86_", "1", "0", "^(/)", "^/(.*)$", "Owner's info", "0", ""},
                              {"2", "MT9401", "MT940_86_", "1", "0", "", "", "", "0", ""},
                              {"3", "MT940", "MT940_86_", "2", "0", "", "", "second", "0", "^(-)\r"},
                              {"4", "MT942", "MT942_86_", "1", "0", "", "", "", "0", ""}});
  FieldList longLine = {"3", "MT540_98_5", "2", "0", "1", "TRAD", "A", "Trade", std::string(10050, 'd')};
  WriteRaw("QualifSpec.dat",
           Line({"1", "MT540_98_5", "1", "0", "1", "PREP", "A,C", "Prep'n", "Preparation's Date", "0"}) + "\n" +
               Line({"2", "MT541_98_5", "1", "0", "1", "PREP", "A", "x", "x"}) + "\n\n" + Line(longLine) + "\n");
  RuleSet set;
  loader_.LoadMLDetails("MT940", set.mlDetails);
  loader_.LoadQualifSpecs("MT540", set.qualifSpecs);

  const auto details = set.mlDetails.Find("MT940_86_");
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].MLNDesc, "Owner's info");  // apostrophes stay in multi-line details
  EXPECT_EQ(details[1].MLNSignRegex, "^(-)");
  EXPECT_TRUE(set.mlDetails.Find("MT942_86_").empty());

  const auto qualifiers = set.qualifSpecs.Find("MT540_98_5");
  ASSERT_EQ(qualifiers.size(), 2u);
  EXPECT_EQ(qualifiers[0].QLFShortDesc, "Prep n");
  EXPECT_EQ(qualifiers[0].QLFLogDesc, "Preparation s Date");
  EXPECT_EQ(qualifiers[0].QLFOption, "A,C");
  // The repeat column is read where it stands; rows without it allow repetition.
  EXPECT_EQ(qualifiers[0].QLFRepeatable, 0);
  EXPECT_EQ(qualifiers[1].QLFRepeatable, 1);
  // The first 9,999 bytes of the long line form a row; the rest has no separator.
  EXPECT_EQ(qualifiers[1].QLFLogDesc.size(), 9999 - (Line(longLine).size() - 10050));
  EXPECT_EQ(set.qualifSpecs.size(), 2u);
  EXPECT_NE(Log().find(Path("QualifSpec.dat") + ": 2 line(s) skipped"), std::string::npos) << Log();
}

TEST_F(FileFormatLoaderTest, CancellationTypeGetsTheCancelledTypesRowsAndDescriptions) {
  WriteCategoryOne();
  RuleSet set;
  EXPECT_EQ(loader_.LoadRuleSet("MT192", "MT103", set), 3);

  // MT192's own rows, then MT103's raised by 4 with its first row also one state lower.
  EXPECT_EQ(States(set.stateTable), "0:6 1:7 2:8 3:3 4:3 5:4 6:5 ");
  const StateTableRow& lowered = set.stateTable.Rows(3)[0];
  EXPECT_EQ(lowered.FSMMsgType, "MT192");
  EXPECT_EQ(lowered.FSMNextState, 5);
  EXPECT_EQ(set.stateTable.Rows(4)[0].FSMNextState, 5);
  EXPECT_EQ(set.stateTable.Rows(5)[0].FMTDescription, "Bank Operation Code");

  // Descriptions of both types, all stored as MT192; the later row of a key wins.
  EXPECT_EQ(set.descriptionsByTag.Find("MT192_20_1")->DSCShortDesc, "Payment Reference");
  EXPECT_EQ(set.descriptionsByTag.Find("MT192_20_1")->DSCMsgType, "MT192");
  EXPECT_EQ(set.descriptionsByTag.Find("MT192_11S_2")->DSCShortDesc, "Original");
  EXPECT_EQ(set.descriptionsByLevel.Find("MT192,23B,0")->DSCLongDesc, "long Code");
  EXPECT_EQ(set.descriptionsByTag.Find("MT103_20_1"), nullptr);
  EXPECT_EQ(set.descriptionsByTag.size(), 3u);

  EXPECT_EQ(set.fieldDetails.Find("20").size(), 1u);
  EXPECT_EQ(set.qualifSpecs.Find("MT192_20_1")[0].QLFShortDesc, "Sender s");
  ASSERT_EQ(set.ruleEntries.size(), 1u);
  EXPECT_EQ(set.ruleEntries[0].RULTag, "20");
}

TEST_F(FileFormatLoaderTest, AnUnsupportedTypeLoadsNothingFurther) {
  WriteEnciphered("FormatSpec.dat", {"h"}, {Spec("20")});
  WriteEnciphered("StateTable1.dat", {"V", "D"}, {State("1", "MT101", "0", "1", "20")});
  RuleSet set;
  EXPECT_EQ(loader_.LoadRuleSet("MT102", "", set), 0);  // no Description.dat needed
  EXPECT_TRUE(set.stateTable.empty());
}

TEST_F(FileFormatLoaderTest, RuleEntriesTakeTheSequenceMarkerOfTheirTagNumber) {
  WriteEnciphered("StateTable5.dat", {"V", "D"},
                  {State("1", "MT540", "0", "1", "16R", "start", "1"), State("2", "MT540", "1", "2", "20C", "seq_start", "02"),
                   State("3", "MT540", "2", "3", "16S", "end", "3"), State("4", "MT540", "3", "4", "16R", "", "3"),
                   State("5", "MT541", "0", "1", "16R", "start", "9")});
  WriteEnciphered("RuleEntry.dat", {"h"},
                  {Entry("MT540", "M", "16R", "1"), Entry("MT540", "", "20C", "2"), Entry("MT540", "M", "20C", "2"),
                   Entry("MT540", "O", "16S", "3"), Entry("MT540", "O", "98A", "9"), Entry("MT541", "M", "16R", "1")});
  RuleEntryList entries;
  loader_.LoadRuleEntries("MT540", entries);
  ASSERT_EQ(entries.size(), 4u);  // the entry without status is not kept
  EXPECT_EQ(entries[0].SeqMarker, "start");
  EXPECT_EQ(entries[1].SeqMarker, "seq_start");  // tag numbers compare as numbers: 2 matches "02"
  EXPECT_EQ(entries[2].SeqMarker, "");  // a later row of tag number 3 replaced "end"
  EXPECT_EQ(entries[3].SeqMarker, "");  // no state row with tag number 9 in MT540
  EXPECT_EQ(entries[0].RULValue14, 14);
  EXPECT_EQ(entries[0].RULGenericFieldName, "generic");
  EXPECT_EQ(entries[0].RULRepetitiveBlock, 1);
}

TEST_F(FileFormatLoaderTest, CodeTablesKeepTheirTieBreaks) {
  WriteEnciphered("SwiftCodes.dat", {"h"}, {{"1", "NEWM", "New", "first"}, {"2", "NEWM", "New", "second"}});
  WriteEnciphered("QualifierCodes.dat", {"h"}, {{"1", "PREP", "Preparation Date"}});
  WriteEnciphered("Currency.dat", {"h"},
                  {{"300", "EUR", "Euro", "2", "EU", "Europe"}, {"2", "EUR", "Other", "3", "", ""},
                   {"3", "JPY", "Yen", "0", "JP", "Japan"}});
  WriteEnciphered("MessageTypes.dat", {"h"}, {{"1", "MT101", "old"}, {"2", "MT101", "Request for Transfer"}});
  CodeMap swiftCodes, qualifierCodes;
  CurrencyMap currencies;
  MessageTypeNameMap names;
  loader_.LoadSwiftCodes(swiftCodes);
  loader_.LoadQualifierCodes(qualifierCodes);
  loader_.LoadCurrencies(currencies);
  loader_.LoadMessageTypeNames(names);
  EXPECT_EQ(swiftCodes.Find("NEWM")->CodeLongDesc, "second");
  EXPECT_EQ(swiftCodes.Find("NEWM")->CodeId, 2);
  EXPECT_EQ(qualifierCodes.Find("PREP")->CodeLongDesc, "Preparation Date");
  EXPECT_EQ(qualifierCodes.Find("PREP")->CodeShortDesc, "");
  EXPECT_EQ(currencies.Find("EUR")->CURDesc, "Euro");
  EXPECT_EQ(currencies.Find("EUR")->CURId, std::string(1, static_cast<char>(300 & 0xFF)));
  EXPECT_EQ(currencies.Find("JPY")->CURMaxDecimals, 0);
  EXPECT_EQ(*names.Find("MT101"), "Request for Transfer");
}

}  // namespace
