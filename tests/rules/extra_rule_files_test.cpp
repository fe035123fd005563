#include "rules/ExtraRuleFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleFileFormat.h"

namespace {

const std::string S(1, rulefile::kSeparator);

std::string InvalidEntry(const std::string& path, int line, const std::string& expression) {
  return "Invalid entry in Extra Rule File\n" + path + "\nLine " + std::to_string(line) + ", Expression\n" +
         expression + "\n is not valid and will be skiped.";
}

class ExtraRuleFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = testenv::MakeFolder(std::string("extra-") + info->name());
    auto presenter = std::make_unique<RecordingPresenter>();
    presenter_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    SettingsStore::Instance().SetString("APPLICATION", "ExtraFormatFile", "");
    SettingsStore::Instance().SetString("APPLICATION", "ExtraFieldFile", "");
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    testenv::WriteFile(path, text);
    return path;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& call : presenter_->calls) texts.push_back(call.text);
    return texts;
  }

  std::string folder_;
  RecordingPresenter* presenter_ = nullptr;
};

TEST_F(ExtraRuleFilesTest, FormatDefinitionsNeedAPatternThatCompiles) {
  const std::string path = Write("formats.txt",
                                 "# user formats\n"                                                  // 1
                                 "20" + S + "16x\n"                                                   // 2: no pattern
                                 "21" + S + "16x" + S + "^(16x\n"                                      // 3: invalid
                                 "  22 " + S + " 8x \r" + S + " ^[A-Z]{8}$ \r" + S + "  Code  \r\n"   // 4
                                 "22" + S + "9x" + S + "^.*$" + S + "second\n"                        // 5: first wins
                                 "23" + S + "4*35x" + S + "^.*$" + S + "d" + S + "ignored\n");        // 6
  SettingsStore::Instance().SetString("APPLICATION", "ExtraFormatFile", path);
  FormatSpecMap specs;
  LoadExtraFormatDefinitions(specs);

  EXPECT_EQ(Warnings(), std::vector<std::string>{InvalidEntry(path, 3, "^(16x")});
  EXPECT_EQ(specs.size(), 2u);
  EXPECT_FALSE(specs.Contains("20"));
  EXPECT_FALSE(specs.Contains("21"));
  const FormatSpecRow& row = *specs.Find("22");
  EXPECT_EQ(row.FMTContent, "8x");
  EXPECT_EQ(row.FMTRegExpr, "^[A-Z]{8}$");
  EXPECT_EQ(row.FMTDescription, "Code  ");  // right-hand blanks stay in the description
  EXPECT_EQ(row.FMTId, 0);
  EXPECT_EQ(row.FMTMsgType, "");
  EXPECT_EQ(specs.Find("23")->FMTDescription, "d");
  EXPECT_EQ(specs.Find("23")->contentLimits.maxLines, 4);
}

TEST_F(ExtraRuleFilesTest, FieldDefinitionsNeedFiveFields) {
  const std::string path = Write("fields.txt",
                                 "32A" + S + "1" + S + "Date" + S + "^([0-9]{6})\n"  // four fields
                                 "32A" + S + " 2 " + S + "Currency" + S + "^.{6}([A-Z]{3})" + S + "0\n"
                                 "#32A" + S + "3" + S + "x" + S + "(" + S + "0\n"
                                 "32A" + S + "3" + S + "Amount" + S + "([0-9,]+)$" + S + "1" + S + "(" + S + "1\n"
                                 "32A" + S + "4" + S + "Amount" + S + "([0-9,]+)$" + S + "1" + S + "^(N)" + S +
                                 "0" + S + "15" + S + "1" + S + "extra\r\n");
  SettingsStore::Instance().SetString("APPLICATION", "ExtraFieldFile", path);
  FieldDetailMap details;
  LoadExtraFieldDefinitions(details);

  EXPECT_EQ(Warnings(), std::vector<std::string>{InvalidEntry(path, 4, "(")});  // the comment still counts
  const auto items = details.Find("32A");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].FLDSeqNum, 2);
  EXPECT_EQ(items[0].FLDItemLabel, "Currency");
  EXPECT_EQ(items[0].FLDSignRegExpr, "");
  EXPECT_EQ(items[0].FLDCurrencyCheck, 0);
  EXPECT_EQ(items[0].FLDNumberCheck, 0);
  EXPECT_EQ(items[1].FLDSeqNum, 4);
  EXPECT_EQ(items[1].FLDType, 1);
  EXPECT_EQ(items[1].FLDSignRegExpr, "^(N)");
  EXPECT_EQ(items[1].FLDNumberCheck, 15);
  EXPECT_EQ(items[1].FLDCurMaxDecimals, 1);
  EXPECT_EQ(items[1].FLDId, 0);
}

TEST_F(ExtraRuleFilesTest, AMissingFileWarnsAndEmptiesTheDefinitions) {
  const std::string missing = folder_ + "/missing.txt";
  SettingsStore::Instance().SetString("APPLICATION", "ExtraFormatFile", missing);
  SettingsStore::Instance().SetString("APPLICATION", "ExtraFieldFile", folder_);  // a folder is no file either
  FormatSpecMap specs;
  specs.AddFirst("20", FormatSpecRow());
  FieldDetailMap details;
  details.Add("20", FieldDetailRow());
  FileFormatLoader loader;
  loader.LoadExtraFormatDefinitions(specs);
  loader.LoadExtraFieldDefinitions(details);
  EXPECT_TRUE(specs.empty());
  EXPECT_TRUE(details.empty());
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Warning: Can't open extra format file " + missing,
                                                  "Warning: Can't open extra format file " + folder_}));
}

TEST_F(ExtraRuleFilesTest, AnEmptySettingKeepsWhatIsLoaded) {
  FormatSpecMap specs;
  specs.AddFirst("20", FormatSpecRow());
  LoadExtraFormatDefinitions(specs);
  EXPECT_EQ(specs.size(), 1u);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ExtraRuleFilesTest, LongLinesAreReadInPiecesThatCountAsLines) {
  // Line 1 is a 2,500-byte comment: its second piece is a line of its own (2).
  const std::string path =
      Write("long.txt", "#" + std::string(2499, 'c') + "\n" + "24" + S + "x" + S + "[" + S + "d\n");
  FormatSpecMap specs;
  ReadExtraFormatFile(path, specs);
  EXPECT_EQ(Warnings(), std::vector<std::string>{InvalidEntry(path, 3, "[")});
  EXPECT_TRUE(specs.empty());
}

}  // namespace
