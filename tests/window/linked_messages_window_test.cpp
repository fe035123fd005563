// The Linked Messages window: the two grids filled from MTXA5 and MTXA6
// messages the storing code put into a SQLite database, found through the
// values of one message read back; the one text of an empty grid.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DatabaseTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "model/SwiftImport.h"
#include "sql/DBInterface.h"
#include "ui/qt/LinkedMessagesWindow.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;  // "tag:qualifier", value

// A message of the type whose fields carry one attribute each (number 1).
SwiftParsedMessage Built(const std::string& type, const Values& values) {
  // The raw text and the parsed items come from the same values. {"98C:PREP", "X"} gives the block
  // 4 line ":98C::PREP//X" and a field draft with one line ":PREP//X" holding one attribute
  // numbered 1.
  SwiftParsedMessage message;
  std::string text = "{4:\r\n";
  for (const auto& [field, value] : values) {
    text += ":" + field.substr(0, field.find(':')) + "::" + field.substr(field.find(':') + 1) + "//" + value + "\r\n";
  }
  text += "-}";
  // Block 2 uses the type from its third character on, so "MTXA5" gives "XA5" and "MT540" gives
  // "540". Blocks 3 and 5 are empty.
  message.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I" + type.substr(2) + "BANKDEFFXXXXN}", "", text, "");
  message.messageType = type;
  for (const auto& [field, value] : values) {
    FieldDraft draft;
    draft.tag = field.substr(0, field.find(':'));
    draft.qualifier = field.substr(field.find(':') + 1);
    LineDraft line;
    line.value = ":" + draft.qualifier + "//" + value;
    AttributeDraft attribute;
    attribute.value = value;
    attribute.number = 1;
    line.attributes.push_back(attribute);
    draft.lines.push_back(line);
    message.AddItem(draft);
  }
  return message;
}

// Columns 1 to 9 of a grid: <prefix>001 the asset, the others "<n>-<label>".
Values Columns(char prefix, const std::string& asset, const std::string& label) {
  // For prefix 'H' and label "a", H001 holds the asset and H002 to H009 hold "2-a" to "9-a", all
  // under tag 00X.
  Values values = {{"00X:" + std::string(1, prefix) + "001", asset}};
  for (int n = 2; n <= 9; ++n) values.push_back({"00X:" + std::string(1, prefix) + "00" + std::to_string(n), std::to_string(n) + "-" + label});
  return values;
}

// The first list is taken by value and returned with the second appended; the caller's lists stay
// unchanged.
Values With(Values values, const Values& more) {
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

class LinkedMessagesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named after the test, a new database in it, and a recording
    // presenter that captures message boxes.
    windowtest::EnsureApplication();
    folder_ = testenv::MakeFolder(std::string("linkedwin-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    database_ = databasetest::NewDatabase(folder_);
    previous_ = SetMessagePresenter(std::make_unique<RecordingPresenter>());
  }
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  // Writes the messages' block texts, joined in block order, to a new numbered file, then saves
  // the import with its messages into the database. The returned import carries the importId used
  // to read it back.
  SwiftImport Store(std::vector<SwiftParsedMessage> messages) {
    SwiftImport import;
    import.fileName = folder_ + "/linked" + std::to_string(++stored_) + ".fin";
    std::string file;
    for (const SwiftParsedMessage& m : messages) {
      for (int b = 0; b < SwiftParsedMessage::kBlockCount; ++b) file += m.BlockText(SwiftParsedMessage::Block(b));
    }
    testenv::WriteFile(import.fileName, file);
    import.messageCount = static_cast<int>(messages.size());
    for (SwiftParsedMessage& m : messages) import.AddMessage(std::move(m));
    db::ImportStore(*database_, db::StoreOptions{}).SaveImport(import, true);
    return import;
  }

  // The display text of every column in one grid row.
  static QStringList Row(const QTableView& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.model()->columnCount(); ++c) cells << grid.model()->index(row, c).data().toString();
    return cells;
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
  std::unique_ptr<MessagePresenter> previous_;
  int stored_ = 0;
};

TEST_F(LinkedMessagesWindowTest, TheGridsShowTheLinkedMessagesAndEmptyGridsTheirText) {
  // Every stored message shares these PREP and PROC values; the cases below vary only the asset.
  const Values link = {{"98C:PREP", "20240101120000"}, {"20C:PROC", "PROC1"}};
  Store({Built("MTXA5", With(Columns('H', "ASSET1", "a"), link)),
         Built("MTXA6", With(Columns('I', "ASSET1", "d"), link)),
         Built("MTXA6", With(Columns('I', "ASSET1", "e"), link))});
  db::ImportReader reader(*database_);

  // The source is read back from the database, so the window works from stored values and not from
  // the built message.
  const SwiftImport source = Store({Built("MT540", With({{"00A:A002", "ASSET1"}}, link))});
  const SwiftImport back = reader.LoadImport(source.importId.Text());
  ASSERT_EQ(back.messages.size(), 1u);
  bool opened = false;
  // The last argument is called with the dialog and returns a dialog result. Here it checks the
  // grids and accepts.
  ASSERT_TRUE(OpenLinkedMessages(nullptr, &back.messages[0], reader, [&](QDialog& shown) -> int {
    opened = true;
    auto& window = static_cast<LinkedMessagesWindow&>(shown);
    const QTableView& xa5 = *window.Xa5Grid();
    QStringList titles;
    for (int c = 0; c < 10; ++c) titles << xa5.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Row", "Asset", "Date", "Seq.", "Total", "Direction", "Cash Flow Type",
                                   "Payment Type", "Planned Date", "Effective Date"}));
    EXPECT_GE(xa5.columnWidth(1), 80);  // its own width, or what the texts need
    EXPECT_EQ(xa5.model()->rowCount(), 1);
    // Effective Date comes from H008, as Planned Date.
    EXPECT_EQ(Row(xa5, 0), QStringList({"1", "ASSET1", "2-a", "3-a", "4-a", "5-a", "6-a", "7-a", "8-a", "8-a"}));
    EXPECT_EQ(xa5.model()->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 224));
    const QTableView& xa6 = *window.Xa6Grid();
    EXPECT_EQ(xa6.model()->headerData(5, Qt::Horizontal).toString(), "Underlying");
    // The two XA6 messages give two rows in an order the test does not fix, so the last column is
    // sorted before comparing.
    EXPECT_EQ(xa6.model()->rowCount(), 2);
    QStringList lastColumn = {xa6.model()->index(0, 9).data().toString(), xa6.model()->index(1, 9).data().toString()};
    lastColumn.sort();
    EXPECT_EQ(lastColumn, QStringList({"9-d", "9-e"}));
    return QDialog::Accepted;
  }));
  EXPECT_TRUE(opened);

  // Another asset: both grids empty, each with its text across the grid.
  const SwiftImport other = Store({Built("MT540", With({{"00A:A002", "ASSET9"}}, link))});
  const SwiftImport otherBack = reader.LoadImport(other.importId.Text());
  ASSERT_TRUE(OpenLinkedMessages(nullptr, &otherBack.messages[0], reader, [&](QDialog& shown) -> int {
    auto& window = static_cast<LinkedMessagesWindow&>(shown);
    // An empty grid still has one row holding its text, spanning all 10 columns.
    EXPECT_EQ(window.Xa5Grid()->model()->rowCount(), 1);
    EXPECT_EQ(window.Xa5Grid()->model()->index(0, 0).data().toString(), "No linked XA5 messages in database.");
    EXPECT_EQ(window.Xa5Grid()->columnSpan(0, 0), 10);
    EXPECT_EQ(window.Xa6Grid()->model()->index(0, 0).data().toString(), "No linked XA6 messages in database.");
    return QDialog::Accepted;
  }));

  // No row selected, or no A002: nothing opens.
  EXPECT_FALSE(OpenLinkedMessages(nullptr, nullptr, reader, [](QDialog&) -> int {
    ADD_FAILURE() << "opened";
    return 0;
  }));
  // A message without an A002 field opens nothing either.
  const SwiftImport noAsset = Store({Built("MT540", link)});
  const SwiftImport noAssetBack = reader.LoadImport(noAsset.importId.Text());
  EXPECT_FALSE(OpenLinkedMessages(nullptr, &noAssetBack.messages[0], reader, [](QDialog&) -> int {
    ADD_FAILURE() << "opened";
    return 0;
  }));
}

}  // namespace
