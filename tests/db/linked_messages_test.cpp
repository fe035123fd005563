// "Show Linked Messages": MTXA5 and MTXA6 messages stored by the storing code
// (with or without their value rows) are found through the values of one
// message read back from the database, and fill the two grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "db/DbBackends.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "model/SwiftImport.h"
#include "sql/DBSpLink.h"
#include "ui/model/LinkedMessagesModel.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;  // "tag:qualifier", value

// A message of the type whose fields carry one attribute each (number 1).
SwiftParsedMessage Built(const std::string& type, const Values& values) {
  SwiftParsedMessage message;
  std::string text = "{4:\r\n";
  for (const auto& [field, value] : values) {
    // Every key used here holds a colon; for one without it, find gives npos, so both tag and
    // qualifier would be the whole key, because npos + 1 wraps to 0.
    const std::string tag = field.substr(0, field.find(':'));
    const std::string qualifier = field.substr(field.find(':') + 1);
    // Each pair becomes one line of block 4. For example, {"20C:PROC", "PROC1"} gives
    // ":20C::PROC//PROC1".
    text += ":" + tag + "::" + qualifier + "//" + value + "\r\n";
  }
  text += "-}";
  // The application header takes the type without its first two characters, so "MTXA5" gives
  // "{2:IXA5...}" and "MT540" gives "{2:I540...}".
  message.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I" + type.substr(2) + "BANKDEFFXXXXN}", "", text, "");
  message.messageType = type;
  // Builds the parsed tree next to the text. Each pair becomes a field with exactly one line
  // ":qualifier//value", and that line holds one attribute, numbered 1, carrying the bare value.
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

// H001..H009 (or I001..I009) with the given asset and the column number in
// the others: "<prefix>00<n>-<label>".
Values Columns(char prefix, const std::string& asset, const std::string& label) {
  // Column 1 holds the asset under <prefix>001. Columns 2 to 9 hold the prefix, the digit and the
  // label, so Columns('H', "ASSET1", "a") gives H001 = "ASSET1" and then H002 = "H2-a" up to H009
  // = "H9-a".
  Values values = {{"00X:" + std::string(1, prefix) + "001", asset}};
  for (int n = 2; n <= 9; ++n) {
    values.push_back({"00X:" + std::string(1, prefix) + "00" + std::to_string(n),
                      std::string(1, prefix) + std::to_string(n) + "-" + label});
  }
  return values;
}

// The values are taken by copy, so the caller's list is unchanged. The extra pairs go after the
// existing ones, in their given order.
Values With(Values values, const Values& more) {
  values.insert(values.end(), more.begin(), more.end());
  return values;
}

class LinkedMessagesTest : public ::testing::TestWithParam<dbtest::Backend> {
 protected:
  void SetUp() override {
    // The folder name carries the backend and the test name, so each parameterised run works in
    // its own folder.
    folder_ = testenv::MakeFolder("linked-" + GetParam().name + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string skip;
    database_ = dbtest::FreshDatabase(GetParam(), folder_, &skip);
    // A null database that comes with a reason skips the test. A null database without a reason
    // fails at the assert below.
    if (!database_ && !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(database_);
  }
  // Clears any presenter a test installed, so a recording presenter does not outlive the test that
  // set it.
  void TearDown() override { SetMessagePresenter(nullptr); }

  // Stores the messages as one import; gives it back as stored.
  SwiftImport Store(std::vector<SwiftParsedMessage> messages, bool valueRows = true) {
    SwiftImport import;
    import.fileName = folder_ + "/linked" + std::to_string(++stored_) + ".fin";
    std::string file;
    for (const SwiftParsedMessage& m : messages) {
      // The file is every block of every message, concatenated in message order, so the import
      // names a file that exists with the messages' text.
      for (int b = 0; b < SwiftParsedMessage::kBlockCount; ++b) file += m.BlockText(SwiftParsedMessage::Block(b));
    }
    testenv::WriteFile(import.fileName, file);
    import.messageCount = static_cast<int>(messages.size());
    for (SwiftParsedMessage& m : messages) import.AddMessage(std::move(m));
    db::StoreOptions options;
    // With valueRows false the messages are stored without value rows. The test expects such
    // messages never to be found.
    options.valueRows = valueRows;
    db::ImportStore(*database_, options).SaveImport(import, true);
    // The returned import carries the ids the test reads later: importId to load it back, and
    // messageId to compare with grid rows.
    return import;
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
  int stored_ = 0;
};

TEST_P(LinkedMessagesTest, TheGridsShowTheMessagesLinkedThroughTheirValues) {
  // Linked targets share both the PREP value and the PROC value with the source message.
  const Values link = {{"98C:PREP", "20240101120000"}, {"20C:PROC", "PROC1"}};
  // Linked: XA5 and XA6 of the asset, with the same PREP and PROC. Not
  // linked: another asset, another PROC, another type.
  const SwiftImport targets = Store({
      Built("MTXA5", With(Columns('H', "ASSET1", "a"), link)),
      Built("MTXA5", With(Columns('H', "ASSET2", "b"), link)),
      Built("MTXA5", With(Columns('H', "ASSET1", "c"), {{"98C:PREP", "20240101120000"}, {"20C:PROC", "OTHER"}})),
      Built("MTXA6", With(Columns('I', "ASSET1", "d"), link)),
      Built("MTXA6", With(Columns('I', "ASSET1", "e"), link)),
      Built("MT540", With(Columns('H', "ASSET1", "f"), link)),
  });
  // XA5 and XA6 stored without value rows are not found.
  Store({Built("MTXA5", With(Columns('H', "ASSET1", "g"), link))}, false);

  // opens is whether ShowLinkedMessages returns a model. The two vectors hold the cells expected
  // in each grid.
  struct Case {
    const char* name;
    Values values;
    bool opens;
    std::vector<std::string> xa5Assets;  // column 1 by row
    std::vector<std::string> xa6Labels;  // column 9 by row
  };
  // Traced against the stored targets: "all three" finds only XA5 "a" (its asset is ASSET1, while
  // "c" has another PROC, "g" has no value rows and "f" is MT540) and XA6 "d" and "e". "other
  // asset" finds only "b". With no PROC row the model opens but matches nothing. A missing PREP, a
  // missing A002, or PREP under 98A instead of 98C opens nothing.
  const std::vector<Case> cases = {
      {"all three", With({{"00A:A002", "ASSET1"}}, link), true, {"ASSET1"}, {"I9-d", "I9-e"}},
      {"no PROC row: the empty PROC", {{"00A:A002", "ASSET1"}, {"98C:PREP", "20240101120000"}}, true, {}, {}},
      {"other asset", With({{"00A:A002", "ASSET2"}}, link), true, {"ASSET2"}, {}},
      {"nothing stored for it", With({{"00A:A002", "ASSET9"}}, link), true, {}, {}},
      {"PREP missing", {{"00A:A002", "ASSET1"}, {"20C:PROC", "PROC1"}}, false, {}, {}},
      {"A002 missing", link, false, {}, {}},
      {"PREP under another tag", With({{"00A:A002", "ASSET1"}, {"98A:PREP", "20240101120000"}}, {}), false, {}, {}},
  };
  db::ImportReader reader(*database_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's message as the Matching View has it: read back from the database.
    const SwiftImport source = Store({Built("MT540", c.values)});
    const SwiftImport back = reader.LoadImport(source.importId.Text());
    ASSERT_EQ(back.messages.size(), 1u);
    // Counts calls of the callback. A model that opens makes two calls; no model makes none.
    int events = 0;
    const std::optional<LinkedMessagesModel> model =
        ShowLinkedMessages(&back.messages[0], reader, [&events] { ++events; });
    ASSERT_EQ(model.has_value(), c.opens);
    if (!c.opens) {
      EXPECT_EQ(events, 0);
      continue;
    }
    EXPECT_EQ(events, 2);
    std::vector<std::string> xa5;
    // Column 1 of an XA5 row holds the H001 value, which is the asset.
    for (int row = 0; row < model->Xa5().RowCount(); ++row) xa5.push_back(model->Xa5().CellText(row, 1));
    EXPECT_EQ(xa5, c.xa5Assets);
    std::vector<std::string> xa6;
    for (int row = 0; row < model->Xa6().RowCount(); ++row) xa6.push_back(model->Xa6().CellText(row, 9));
    // The XA6 labels are sorted, so the row order of that grid is not asserted. The XA5 grid never
    // has more than one row here.
    std::sort(xa6.begin(), xa6.end());
    EXPECT_EQ(xa6, c.xa6Labels);
    // A grid without rows carries its "No linked ..." text. A grid with rows has an empty text.
    EXPECT_EQ(model->Xa5().EmptyText(), c.xa5Assets.empty() ? "No linked XA5 messages in database." : "");
    EXPECT_EQ(model->Xa6().EmptyText(), c.xa6Labels.empty() ? "No linked XA6 messages in database." : "");
  }

  // Every column of a row, and the row number.
  const SwiftImport source = Store({Built("MT540", With({{"00A:A002", "ASSET1"}}, link))});
  const SwiftImport back = reader.LoadImport(source.importId.Text());
  const std::optional<LinkedMessagesModel> model = ShowLinkedMessages(&back.messages[0], reader);
  ASSERT_TRUE(model.has_value());
  ASSERT_EQ(model->Xa5().RowCount(), 1);
  std::vector<std::string> cells;
  // The expected cells are ten: the row number "1", the asset, H2-a to H8-a, and "H8-a" once more
  // in the last column.
  for (int column = 0; column < LinkedMessagesGrid::kColumnCount; ++column) {
    cells.push_back(model->Xa5().CellText(0, column));
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"1", "ASSET1", "H2-a", "H3-a", "H4-a", "H5-a", "H6-a", "H7-a", "H8-a",
                                             "H8-a"}));
  // The single XA5 row is the first target message stored, the one labelled "a".
  EXPECT_EQ(model->Xa5().MessageId(0), targets.messages[0].messageId.Text());
  ASSERT_EQ(model->Xa6().RowCount(), 2);
  // Column 0 numbers the rows from 1, so the second XA6 row shows "2".
  EXPECT_EQ(model->Xa6().CellText(1, 0), "2");

  // A linked message deleted after the lookup is left out.
  const std::string goneId = model->Xa6().MessageId(0);
  int events = 0;
  // The callback deletes the first XA6 message on its second call only, on the same connection.
  // The row that is gone must then be missing from the XA6 grid, while the XA5 grid still has its
  // one row.
  const std::optional<LinkedMessagesModel> later = ShowLinkedMessages(&back.messages[0], reader, [&] {
    if (++events != 2) return;
    sql::DBSpLink remove(database_->Connection());
    remove.Call("DELETE FROM tMessage WHERE MSGId = :p1", {goneId});
  });
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->Xa5().RowCount(), 1);
  ASSERT_EQ(later->Xa6().RowCount(), 1);
  EXPECT_NE(later->Xa6().MessageId(0), goneId);

  // No row selected: nothing opens.
  EXPECT_FALSE(ShowLinkedMessages(nullptr, reader).has_value());
}

TEST_P(LinkedMessagesTest, AFailingLookupIsShownAndOpensNothing) {
  // A002 and 98C:PREP are present, so the lookup runs and does not stop early the way the
  // missing-value cases do.
  const SwiftImport source = Store({Built("MT540", {{"00A:A002", "A"}, {"98C:PREP", "P"}})});
  db::ImportReader reader(*database_);
  const SwiftImport back = reader.LoadImport(source.importId.Text());
  {
    // tValue is dropped after the message is read back into memory, so only the linked-message
    // lookup meets the missing table.
    sql::DBSpLink link(database_->Connection());
    link.Call("DROP TABLE tValue");
  }
  // Ownership of the presenter moves to SetMessagePresenter. The raw pointer is kept to inspect
  // the calls, and TearDown clears the presenter again.
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  EXPECT_FALSE(ShowLinkedMessages(&back.messages[0], reader).has_value());
  // The failure shows exactly one message, with the warning icon, and no model is returned.
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].style, msgbox::kIconWarning);
}

std::vector<dbtest::Backend> OneOfEach() {
  std::vector<dbtest::Backend> backends;
  for (const dbtest::Backend& b : dbtest::Backends()) {
    // Only backends whose bulk flag is set take part.
    if (b.bulk) backends.push_back(b);
  }
  return backends;
}

// BackendName turns each backend into the name of its instantiation.
INSTANTIATE_TEST_SUITE_P(Databases, LinkedMessagesTest, ::testing::ValuesIn(OneOfEach()), dbtest::BackendName);

}  // namespace
