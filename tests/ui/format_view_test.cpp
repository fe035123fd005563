// The Format View model on the shipped rule base, with the rule files and
// with the shipped format database: the choice box, the grid rows and their
// "NOT SET" cells and colours, the tag tree and qualifier text of a row with
// several options, the CSV export, and the empty rule path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "rules/DBFormat.h"
#include "ui/model/FormatViewModel.h"
#include "ui/model/SupportedTypesList.h"

namespace {

// The row whose "No" is the text; -1 when none.
int RowOf(const FormatViewModel& view, const std::string& number) {
  for (std::size_t r = 1; r < view.Rows().size(); ++r) {
    if (view.Rows()[r].cells[4] == number) return static_cast<int>(r);
  }
  return -1;
}

std::string DisplayedRow(const FormatViewModel& view, int row) {
  std::string text;
  for (int c = 0; c < formatview::kColumns; ++c) text += (c == 0 ? "" : "|") + view.DisplayText(row, c);
  return text;
}

class FormatView : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    const std::string install = testenv::MakeFolder("install") + "/";
    testenv::WriteFile(install + "Quorvale.ini", "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=" +
                                                     std::string(QV_SHARE_DIR) + "/rules/SR21Format.db;\n");
    SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
    SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", GetParam());
    SParams::ResetForTest();
    DBFormat::ResetForTest();
  }
  void TearDown() override {
    DBFormat::ResetForTest();
    SParams::ResetForTest();
  }
};

TEST_P(FormatView, GridRowsColoursAndNotSetCells) {
  FormatViewModel view;
  ASSERT_GT(view.Choices().size(), 150u);
  EXPECT_EQ(view.Choices().front().substr(0, 5), "MT101");
  view.ShowFirstChoice();
  EXPECT_EQ(view.Type(), "MT101");
  EXPECT_EQ(view.ChosenIndex(), 0);

  struct Case {
    const char* type;
    const char* number;
    const char* shown;  // the row's six display texts
    int depth;
  };
  const std::vector<Case> cases = {
      {"MT103", "", "MT103|NOT SET|NOT SET|NOT SET|NOT SET|Single Customer Credit Transfer", 1},
      {"MT103", "9", "50A, 50F, 50K|NOT SET|M|NOT SET|9|Ordering Customer", 3},
      {"MT103", "2", "13C|NOT SET|O|R|2|Time Indication", 3},
      {"MT940", "6", "61|NOT SET|M|R|6|Statement Line", 3},
      {"MT940", "3", "25P, 25|NOT SET|M|NOT SET|3|Account", 3},
      {"MT540", "1", "16R|GENL|M|NOT SET|1|General Information", 2},
      {"MT540", "6", "16R|LINK|O|R|6|Linkages", 3},
      {"MT540", "42", "95L, 95P, 95R|NOT SET|O|R|42|Party", 3},
  };
  for (const Case& c : cases) {
    view.ShowMessageType(c.type, "1");
    const int row = RowOf(view, c.number);
    ASSERT_GT(row, 0) << c.type << " " << c.number;
    EXPECT_EQ(DisplayedRow(view, row), c.shown) << c.type << " " << c.number;
    EXPECT_EQ(view.Rows()[row].depth, c.depth) << c.type << " " << c.number;
    EXPECT_EQ(view.Rows()[row].cells[1].empty(), view.DisplayText(row, 1) == "NOT SET");
  }

  view.ShowMessageType("MT103", "");
  EXPECT_EQ(view.SelectedRow(), RowOf(view, "1"));
  EXPECT_EQ(DisplayedRow(view, 0), "Tag|Content|M|R|No|Description");
  EXPECT_EQ(view.TextColour(1, 0), formatview::Rgb(0, 0, 255));
  EXPECT_EQ(view.TextColour(1, 1), formatview::Rgb(0, 0, 0));
  EXPECT_EQ(view.Background(2), formatview::Rgb(246, 246, 246));
  EXPECT_EQ(view.Background(3), formatview::Rgb(255, 255, 255));
  EXPECT_EQ(view.PrintSubtitle(), "MT103 - Single Customer Credit Transfer");
  EXPECT_EQ(view.ProposedExportName(), "FromatExportMT103.csv");
}

TEST_P(FormatView, TagTreeAndQualifierTextOfARowWithSeveralOptions) {
  FormatViewModel view;
  view.ShowMessageType("MT540", "42");
  ASSERT_EQ(view.SelectedRow(), RowOf(view, "42"));
  ASSERT_EQ(view.TagTree().size(), 3u);
  EXPECT_EQ(view.TagTree()[0].text, "95L  (Party)");
  EXPECT_EQ(view.TagTree()[1].text, "95P  (Party)");
  EXPECT_EQ(view.TagTree()[1].parts, std::vector<std::string>{":4!c//4!a2!a2!c[3!c]"});
  // The first item is selected with the row.
  EXPECT_EQ(view.QualifierLabel(), "Qualifier list -  tag 95L");
  EXPECT_EQ(view.QualifierText(), "ALTE  -  Alternate Identification\r\n  Alternate Identification.\r\n"
                                  "  (This qualifier is optional.)\r\n\r\n");
  // A format part shows the qualifiers of its option.
  view.SelectTagItem(2, 0);
  EXPECT_EQ(view.QualifierLabel(), "Qualifier list -  tag 95R");
  EXPECT_EQ(view.QualifierText(), "ACOW  -  Account Owner\r\n  Account Owner.\r\n  (This qualifier is optional.)\r\n\r\n");

  // Continuation lines are the format's parts.
  view.ShowMessageType("MT103", "9");
  ASSERT_EQ(view.TagTree().size(), 3u);
  EXPECT_EQ(view.TagTree()[0].parts, (std::vector<std::string>{"[/34x]", "4!a2!a2!c[3!c]"}));
  EXPECT_EQ(view.QualifierText(), "");
  EXPECT_EQ(view.QualifierLabel(), "Qualifier list -  tag 50A");
}

TEST_P(FormatView, ShowMessageFormatSelectsTheFieldWhereTheMessageFailed) {
  // MT103 whose 32A has no valid date: the error arises at field number 6.
  std::vector<std::string> lines = parsertest::kMT103;
  ASSERT_EQ(lines[2], ":32A:241025USD3552,94");
  lines[2] = ":32A:24102XUSD3552,94";
  testenv::WriteFile("failed.fin", parsertest::Message("103", lines) + parsertest::Message("103", parsertest::kMT103));
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, "failed.fin"), 0);
  ASSERT_EQ(import.messages.size(), 2u);
  ASSERT_FALSE(import.messages[0].errors.empty());
  FormatViewModel view;
  view.ShowMessageFormat(import.messages[0]);
  ASSERT_GT(view.SelectedRow(), 0);
  EXPECT_EQ(view.Rows()[view.SelectedRow()].cells[4], "6");
  EXPECT_EQ(view.Rows()[view.SelectedRow()].cells[0], "32A");
  view.ShowMessageFormat(import.messages[1]);
  EXPECT_EQ(view.Rows()[view.SelectedRow()].cells[4], "1");
}

TEST_P(FormatView, ExportUnknownTypeAndEmptyRulePath) {
  FormatViewModel view;
  view.ShowMessageType("MT940", "1");
  const std::string text = view.ExportText();
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "Tag;Content;M;R;No;Description\nMT940;;;;;Customer Statement Message\n");
  EXPECT_NE(text.find("\n     20;;M;;1;Transaction Reference Number\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n          61;;M;R;6;Statement Line\n"), std::string::npos) << text;
  const std::string folder = testenv::MakeFolder("export");
  ASSERT_TRUE(view.Export(folder + "/tree"));
  EXPECT_EQ(testenv::ReadFile(folder + "/tree.csv"), text);

  const int chosen = view.ChosenIndex();
  view.ShowMessageType("MT993", "1");
  EXPECT_EQ(view.ChosenIndex(), chosen);
  ASSERT_EQ(view.Rows().size(), 2u);
  EXPECT_EQ(DisplayedRow(view, 1), "MT993|NOT SET|NOT SET|NOT SET|NOT SET|NOT SET");

  SettingsStore::Instance().SetString("APPLICATION", "PathToRuleFiles", "");
  try {
    view.ShowMessageType("MT103", "1");
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Text(), "Error in Application Setup: 'PathToRuleFiles' is empty.(DlgFormatPage, " +
                            std::to_string(e.Line()) + ")");
  }
  EXPECT_EQ(view.Rows().size(), 0u);
  EXPECT_EQ(FormatViewModel::BuiltInTypeCodes().size(), 186u);
  EXPECT_EQ(FormatViewModel::BuiltInTypeCodes().back(), "MT999");
}

INSTANTIATE_TEST_SUITE_P(Sources, FormatView, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == 0 ? std::string("RuleFiles") : std::string("FormatDatabase");
                         });

}  // namespace

namespace {

TEST(SupportedTypesFromFormatDatabase, TheDatabaseListsTheTypesOfTheRuleFiles) {
  parsertest::UseRules();
  const std::string install = testenv::MakeFolder("install_list") + "/";
  testenv::WriteFile(install + "Quorvale.ini", "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=" +
                                                   std::string(QV_SHARE_DIR) + "/rules/SR21Format.db;\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", 1);
  SParams::ResetForTest();
  DBFormat::ResetForTest();
  const std::vector<std::string> lines = supportedtypes::LoadFromFormatDatabase();
  EXPECT_EQ(lines, supportedtypes::LoadFromRuleFiles());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MT103 - Single Customer Credit Transfer"), lines.end());
  DBFormat::ResetForTest();
  SParams::ResetForTest();
}

}  // namespace
