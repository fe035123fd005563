// The Database View and the Select Import dialog on databases the storing
// code filled: both lists with their texts and filters, loading an import or
// a message, the 500-message question, related messages, deletions with the
// user's answers, imports deleted meanwhile, and the settings the page keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "db/DbBackends.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "import/SwiftParser.h"
#include "keys/ReferenceDefinitions.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBSpLink.h"
#include "ui/model/DatabaseViewModel.h"
#include "ui/model/FileViewModel.h"
#include "ui/model/SelectImportModel.h"

namespace {

using parsertest::Message;

// QV_SHARED_DIR must expand to a string literal, which is joined at compile time with the literal
// that follows.
const std::string kCorpus = QV_SHARED_DIR "/corpus/";
// An output MT540 of the public corpus.
const std::string kCorpusMT540 = kCorpus + "MT540/prowide-core__MT540Test.java_L31.fin";

// Records what the page asks of the other pages.
class RecordingHost : public DatabaseViewHost {
 public:
  // Calls are appended in the order the model makes them, so a test can compare the whole sequence
  // of page switches, bar changes and shows.
  void RowsRebuilt() override { calls.push_back("rows"); }
  void ActivatePage(DatabaseViewPage page) override {
    // The array is indexed by the enum's integer value, so it requires the pages to number 0, 1
    // and 2 in this order.
    static const char* names[] = {"database", "swift", "file"};
    calls.push_back(std::string("page:") + names[static_cast<int>(page)]);
  }
  void ClearSwiftView() override { calls.push_back("clearSwift"); }
  void ShowProgress(bool visible) override { calls.push_back(visible ? "bar:on" : "bar:off"); }
  // Only the latest position and range are kept, so a test sees where the progress ended (for
  // example "500/500").
  void Progress(std::int64_t position, std::int64_t range) override {
    lastProgress = std::to_string(position) + "/" + std::to_string(range);
  }
  void ShowFileText(const std::string& text) override {
    calls.push_back("fileText");
    fileText = text;
  }
  // Only the message count is recorded, which is enough to tell a 500-message load from a
  // 501-message one.
  void ShowImport(const SwiftImport& import) override {
    calls.push_back("show:" + std::to_string(import.messages.size()));
  }
  std::vector<std::string> calls;
  std::string fileText;
  std::string lastProgress;
};

// Installs a recording presenter answering with one button; gives it back.
RecordingPresenter* Answer(int answer, bool interactive = true) {
  // The presenter is given away to the message box module. The returned raw pointer is only read
  // by the test that installed it, before it calls Answer again or TearDown installs null.
  auto presenter = std::make_unique<RecordingPresenter>(answer, interactive);
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  return calls;
}

std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  return day;
}

// The day number may drop to zero or below. mktime normalises it, so 10 days before the 3rd
// becomes a day of the previous month. Noon and tm_isdst = -1 keep a daylight-saving change from
// moving the date.
std::tm DaysAgo(int days) {
  std::tm day = Today();
  day.tm_mday -= days;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}

std::string Ymd(const std::tm& day) {
  char text[16];
  // "%Y-%m-%d" needs ten characters plus the terminator, which the 16-byte buffer holds.
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// A valid MT103 with its own reference, and an MT103 without 23B (rejected).
std::string Mt103(const std::string& reference) {
  std::vector<std::string> lines = parsertest::kMT103;
  lines[0] = ":20:" + reference;
  return Message("103", lines);
}
std::string RejectedMt103() {
  std::vector<std::string> lines = parsertest::kMT103;
  lines[0] = ":20:REJECTED";
  // Removing index 1 drops the 23B line (the list test sees ":20:M1 :23B:CRED"), which makes the
  // parser reject the message.
  lines.erase(lines.begin() + 1);
  return Message("103", lines);
}

// Keeps the three bulk backends, one per database kind, and leaves out the three row-by-row
// variants.
std::vector<dbtest::Backend> OneOfEach() {
  std::vector<dbtest::Backend> backends;
  for (const dbtest::Backend& b : dbtest::Backends()) {
    if (b.bulk) backends.push_back(b);
  }
  return backends;
}

class DatabaseViewTest : public ::testing::TestWithParam<dbtest::Backend> {
 protected:
  // SettingsStore is a single instance shared by all tests, so these keys are reset. Otherwise one
  // test's saved mode or filters, such as those SettingsAreReadAndWrittenBack writes, would change
  // the next test's list. A time frame of 7 gives the seven-day default range checked below.
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    s.SetInt("APPLICATION", "DatabaseMessageView", 0);
    s.SetString("APPLICATION", "FilterInputName", "");
    s.SetInt("APPLICATION", "DatabaseFilterType", 0);
    s.SetString("APPLICATION", "DatabaseFilterMessageType", "");
    s.SetInt("DATABASE", "TimeFrameForSelection", 7);
    // The folder name holds both the backend and the test name, so SQLite files and written inputs
    // of different tests never share a path.
    folder_ = testenv::MakeFolder("dbview-" + GetParam().name + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string skip;
    database_ = dbtest::FreshDatabase(GetParam(), folder_, &skip);
    // A null database with a skip text means the server variable is missing. With an empty text
    // the connection failed and ADD_FAILURE already reported it, so the assert below ends the
    // test.
    if (!database_ && !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(database_);
  }
  // Removes the recording presenter, so a later test never gets a previous test's scripted answer.
  void TearDown() override { SetMessagePresenter(nullptr); }

  // Parses the text as a file of that name and stores it; returns the import.
  SwiftImport Store(const std::string& name, const std::string& text, db::StoreOptions options = {},
                    const keys::ReferenceDefinitions* references = nullptr) {
    const std::string path = folder_ + "/" + name;
    testenv::WriteFile(path, text);
    SwiftParser parser;
    SwiftImport import;
    import.fileName = path;
    // A negative result from ParseFile counts as a failure. Files holding rejected messages still
    // parse and are stored with their load errors.
    EXPECT_GE(parser.ParseFile(import, path), 0);
    db::ImportStore store(*database_, options, nullptr, references);
    // The returned copy holds the id the save gave the import, and tests match that id against the
    // list's cells.
    store.SaveImport(import, true);
    return import;
  }

  // Sets a stored import's time stamp (its day decides the date range).
  void Stamp(const SwiftImport& import, const std::string& when) {
    sql::DBSpLink link(database_->Connection());
    // Rewrites the stored time stamp directly, because the view's date range filters by that day.
    link.Call("UPDATE tImport SET IMPTimeStamp = :p1 WHERE IMPId = :p2", {when, import.importId.Text()});
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
};

TEST_P(DatabaseViewTest, ImportListShowsTheStoredImportsOfTheRangeFilteredByName) {
  // The first file holds one valid and one rejected MT103 (message count 2, reject count 1). The
  // second name contains "_" and "%" so a literal fragment match can be checked.
  const SwiftImport first = Store("alpha.fin", Mt103("A1") + "\r\n" + RejectedMt103() + "\r\n");
  const SwiftImport second = Store("beta_100%.fin", Mt103("B1") + "\r\n");
  const SwiftImport old = Store("alpha-old.fin", Mt103("C1") + "\r\n");
  // Ten days back lies outside the default seven-day range but inside the 11-day case below.
  Stamp(old, Ymd(DaysAgo(10)) + " 08:00:00");

  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  // The range comes from TimeFrameForSelection (7) set in SetUp and ends today.
  EXPECT_EQ(Ymd(view.FromDate()), Ymd(DaysAgo(7)));
  EXPECT_EQ(Ymd(view.ToDate()), Ymd(Today()));
  ASSERT_TRUE(view.Open());
  EXPECT_EQ(view.Mode(), DatabaseListMode::kImports);
  EXPECT_TRUE(view.IsShown(DatabaseViewControl::kFileNameLabel));
  EXPECT_FALSE(view.IsShown(DatabaseViewControl::kTypeFilter));
  EXPECT_EQ(view.FilterLabel(), "File name contains");

  ASSERT_EQ(view.ColumnCount(), 8);
  std::vector<std::string> titles;
  for (int c = 0; c < 8; ++c) titles.push_back(view.ColumnTitle(c));
  EXPECT_EQ(titles, (std::vector<std::string>{"", "Imp.Id", "File name", "Time stamp", "User", "Status",
                                              "Message Count", "Reject Count"}));
  // Ordered by id; the one stored ten days ago is outside the range.
  ASSERT_EQ(view.RowCount(), 2);
  std::vector<std::string> ids = {first.importId.Text(), second.importId.Text()};
  std::sort(ids.begin(), ids.end());
  // Which of the two imports got the smaller id is not assumed; the alpha row is found by
  // comparing ids.
  const int alpha = view.CellText(0, 1) == first.importId.Text() ? 0 : 1;
  EXPECT_EQ(view.CellText(0, 1), ids[0]);
  // Column 0 holds the 1-based row number, not an id.
  EXPECT_EQ(view.CellText(0, 0), "1");
  EXPECT_EQ(view.CellText(1, 0), "2");
  EXPECT_EQ(view.CellText(alpha, 2), folder_ + "/alpha.fin");
  EXPECT_EQ(view.CellText(alpha, 3).substr(0, 10), Ymd(Today()));
  EXPECT_FALSE(view.CellText(alpha, 4).empty());
  EXPECT_EQ(view.CellText(alpha, 5), "Saved in DB");
  EXPECT_EQ(view.CellText(alpha, 6), "2");
  EXPECT_EQ(view.CellText(alpha, 7), "1");
  // A row past the end gives an empty cell instead of failing.
  EXPECT_EQ(view.CellText(2, 1), "");

  struct Case {
    const char* name;
    std::string fragment;
    int daysBackFrom;
    int limit;
    std::vector<std::string> files;
  };
  // daysBackFrom 0 means today only. In the import list a limit of 0 lists nothing, unlike the
  // message list, where 0 means 100. "first" marks the case where only the row count is checked,
  // since which import comes first is not pinned.
  const std::vector<Case> cases = {
      {"fragment", "alpha", 7, 1000, {"alpha.fin"}},
      {"percent taken literally", "_100%", 7, 1000, {"beta_100%.fin"}},
      {"wider range", "alpha", 11, 1000, {"alpha-old.fin", "alpha.fin"}},
      {"one day", "", 0, 1000, {"alpha.fin", "beta_100%.fin"}},
      {"limit", "", 7, 1, {"first"}},
      {"limit 0", "", 7, 0, {}},
      {"nothing", "gamma", 7, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetFilterText(c.fragment);
    view.SetDateRange(DaysAgo(c.daysBackFrom), Today());
    view.SetRowLimit(c.limit);
    ASSERT_TRUE(view.Refresh());
    std::vector<std::string> files;
    // Cutting folder_ plus the slash leaves the bare file name; sorting makes the comparison
    // independent of row order.
    for (int row = 0; row < view.RowCount(); ++row) files.push_back(view.CellText(row, 2).substr(folder_.size() + 1));
    std::sort(files.begin(), files.end());
    if (c.files == std::vector<std::string>{"first"}) {
      EXPECT_EQ(view.RowCount(), 1);
    } else {
      EXPECT_EQ(files, c.files);
    }
  }
  // A range that has ended before anything was stored lists nothing.
  view.SetDateRange(DaysAgo(30), DaysAgo(20));
  view.SetRowLimit(1000);
  ASSERT_TRUE(view.Refresh());
  EXPECT_EQ(view.RowCount(), 0);
}

TEST_P(DatabaseViewTest, MessageListShowsTheMessagesWithTheirTextsAndFilters) {
  const std::string corpus = testenv::ReadFile(kCorpusMT540);
  ASSERT_FALSE(corpus.empty()) << kCorpusMT540;
  const std::string mt103 = Mt103("M1");
  const std::string rejected = RejectedMt103();
  // Three messages in one file: a valid MT103, a rejected MT103 and a corpus output MT540.
  Store("mixed.fin", mt103 + rejected + corpus);

  // Mode 1 makes Open start in the message list instead of the import list.
  SettingsStore::Instance().SetInt("APPLICATION", "DatabaseMessageView", 1);
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.Mode(), DatabaseListMode::kMessages);
  EXPECT_TRUE(view.IsShown(DatabaseViewControl::kFilterPartChoice));
  EXPECT_FALSE(view.IsShown(DatabaseViewControl::kDeleteAllShown));
  EXPECT_EQ(view.FilterLabel(), "Text block contains");
  std::vector<std::string> titles;
  for (int c = 0; c < view.ColumnCount(); ++c) titles.push_back(view.ColumnTitle(c));
  EXPECT_EQ(titles, (std::vector<std::string>{"", "Msg.Id", "Type", "Status", "Import Time", "Sender", "Receiver",
                                              "Size", "Text Block"}));
  ASSERT_EQ(view.RowCount(), 3);
  // Rows by message id; find each by its type and status.
  int input = -1, bad = -1, output = -1;
  for (int row = 0; row < 3; ++row) {
    if (view.CellText(row, 2) == "MT540") output = row;
    else if (view.CellText(row, 3) == "Load Error") bad = row;
    else input = row;
  }
  ASSERT_GE(input, 0);
  ASSERT_GE(bad, 0);
  ASSERT_GE(output, 0);
  EXPECT_EQ(view.CellText(input, 2), "MT103");
  EXPECT_EQ(view.CellText(input, 3), "No Error");
  EXPECT_EQ(view.CellText(input, 4).substr(0, 10), Ymd(Today()));
  EXPECT_EQ(view.CellText(input, 5), "BANKBEBBAXXX");
  EXPECT_EQ(view.CellText(input, 6), "BANKDEFFXXXX");
  // The size column is the stored message text's length in bytes.
  EXPECT_EQ(view.CellText(input, 7), std::to_string(mt103.size()) + " bytes");
  // The text block on one line: "{4:" and a blank for the line end after it.
  EXPECT_EQ(view.CellText(input, 8).substr(0, 24), "{4: :20:M1 :23B:CRED :32");
  EXPECT_EQ(view.CellText(input, 8).size(), 153u);
  EXPECT_EQ(view.CellText(input, 8).substr(150), "...");
  // A rejected message shows its error text.
  const std::string badText = view.Messages()[static_cast<std::size_t>(bad)].errorText;
  ASSERT_FALSE(badText.empty());
  // A rejected message's text column starts with its error text; only the first ten characters are
  // compared.
  EXPECT_EQ(view.CellText(bad, 8).substr(0, 10), badText.substr(0, 10));
  // The output message: sender from the basic header, receiver from position 17.
  EXPECT_EQ(view.CellText(output, 5), "AAAAFRPPAGSS");
  EXPECT_EQ(view.CellText(output, 6), "BBBBFRPPAHCM");

  struct Case {
    const char* name;
    std::string type;
    std::string expression;
    int part;
    int limit;
    std::vector<std::string> types;  // sorted
  };
  // Part 0 searches the text block, part 1 the sender and part 2 the receiver. Both MT103s share
  // the receiver BANKDEFF. With limit 0 the default of 100 applies, so all three messages show. "2
  // rows" marks a count-only check.
  const std::vector<Case> cases = {
      {"type fragment", "54", "", 0, 1000, {"MT540"}},
      {"type, no match", "MT9", "", 0, 1000, {}},
      {"text block", "", ":23G:CANC", 0, 1000, {"MT540"}},
      {"sender", "", "AAAAFRPP", 1, 1000, {"MT540"}},
      {"receiver", "", "BANKDEFF", 2, 1000, {"MT103", "MT103"}},
      {"limit 2", "", "", 0, 2, {"2 rows"}},
      {"limit 0 means 100", "", "", 0, 0, {"MT103", "MT103", "MT540"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetTypeFilter(c.type);
    view.SetFilterText(c.expression);
    view.SetFilterPart(c.part);
    view.SetRowLimit(c.limit);
    ASSERT_TRUE(view.Refresh());
    std::vector<std::string> types;
    for (int row = 0; row < view.RowCount(); ++row) types.push_back(view.CellText(row, 2));
    std::sort(types.begin(), types.end());
    if (c.types == std::vector<std::string>{"2 rows"}) {
      EXPECT_EQ(view.RowCount(), 2);
    } else {
      EXPECT_EQ(types, c.types);
    }
  }

  // An expression that does not compile: the warning, and the list stays.
  RecordingPresenter* presenter = Answer(msgbox::kIdOk);
  view.SetTypeFilter("");
  view.SetFilterText("");
  view.SetRowLimit(1000);
  ASSERT_TRUE(view.Refresh());
  view.SetFilterText("(");
  EXPECT_FALSE(view.Refresh());
  ASSERT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(presenter->calls[0].text.rfind("Exception in evaluation of regular expression (.\n", 0), 0u)
      << presenter->calls[0].text;
  EXPECT_EQ(view.RowCount(), 3);
}

TEST_P(DatabaseViewTest, FiveHundredMessagesLoadAtOnceAndFiveHundredOneAsk) {
  std::string text500;
  // Five hundred MT103s with references R0 to R499. The second file adds R500 to reach 501, one
  // past the count that loads without a question.
  for (int i = 0; i < 500; ++i) text500 += Mt103("R" + std::to_string(i));
  const std::string text501 = text500 + Mt103("R500");
  db::StoreOptions lean;
  lean.valueRows = false;
  const SwiftImport five = Store("five.fin", text500, lean);
  const SwiftImport fiveOne = Store("fiveone.fin", text501, lean);

  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 2);
  // Which row holds which import is found by id; the other import is on the remaining row.
  const int rowFive = view.CellText(0, 1) == five.importId.Text() ? 0 : 1;
  const int rowFiveOne = 1 - rowFive;

  struct Case {
    const char* name;
    int row;
    int answer;
    bool interactive;
    bool asked;
    DatabaseViewModel::LoadResult result;
    std::size_t messages;
  };
  // The batch case answers kNone with interactive false. The question is still put, but the import
  // loads as if Yes were chosen.
  const std::vector<Case> cases = {
      {"500: no question", rowFive, msgbox::kIdNo, true, false, DatabaseViewModel::LoadResult::kLoaded, 500},
      {"501, No", rowFiveOne, msgbox::kIdNo, true, true, DatabaseViewModel::LoadResult::kDeclined, 0},
      {"501, Yes", rowFiveOne, msgbox::kIdYes, true, true, DatabaseViewModel::LoadResult::kLoaded, 501},
      {"501, batch", rowFiveOne, msgbox::kNone, false, true, DatabaseViewModel::LoadResult::kLoaded, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Something else is loaded before; a No leaves it alone.
    ASSERT_EQ(view.RowDoubleClicked(rowFive), DatabaseViewModel::LoadResult::kLoaded);
    host.calls.clear();
    RecordingPresenter* presenter = Answer(c.answer, c.interactive);
    EXPECT_EQ(view.RowDoubleClicked(c.row), c.result);
    if (c.asked) {
      ASSERT_EQ(presenter->calls.size(), 1u);
      EXPECT_EQ(presenter->calls[0].text, "This import has 501 messages.\nDo You really want to load it from the "
                                          "database?");
      EXPECT_EQ(presenter->calls[0].caption, "Load data import from database.");
      EXPECT_EQ(presenter->calls[0].style, msgbox::kYesNo | msgbox::kIconWarning);
    } else {
      EXPECT_TRUE(presenter->calls.empty());
    }
    // A declined load sends nothing to the host and keeps the import loaded before.
    if (c.result == DatabaseViewModel::LoadResult::kDeclined) {
      EXPECT_TRUE(host.calls.empty());
      EXPECT_EQ(view.LoadedImport().messages.size(), 500u);
      continue;
    }
    EXPECT_EQ(view.LoadedImport().messages.size(), c.messages);
    EXPECT_EQ(view.FileText(), c.messages == 500 ? text500 : text501);
    EXPECT_EQ(host.fileText, view.FileText());
    // The load switches to the SWIFT page and clears it. It reads with the progress bar shown,
    // passes the file text to the File page, then returns to the SWIFT page and shows the import.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"page:swift", "clearSwift", "bar:on", "bar:off", "page:file",
                                                    "fileText", "page:swift",
                                                    "show:" + std::to_string(c.messages)}));
    // The last progress report equals the message count on both sides.
    EXPECT_EQ(host.lastProgress, std::to_string(c.messages) + "/" + std::to_string(c.messages));
  }
  // "Show Import" takes the import double-clicked last, and asks too.
  RecordingPresenter* presenter = Answer(msgbox::kIdYes);
  // The last case double-clicked the 501-message import, so that is the selection Show Import
  // uses, and its count triggers the question again.
  EXPECT_EQ(view.SelectedImportId(), fiveOne.importId.Text());
  EXPECT_EQ(view.ShowSelectedImport(), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(view.LoadedImport().importId.Text(), fiveOne.importId.Text());
}

TEST_P(DatabaseViewTest, ShowImportWithoutASelectionAndImportsDeletedMeanwhile) {
  const SwiftImport gone = Store("gone.fin", Mt103("G1"));
  const SwiftImport stays = Store("stays.fin", Mt103("S1"));
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 2);

  RecordingPresenter* presenter = Answer(msgbox::kIdOk);
  // No row has been focused or double-clicked yet, so Show Import answers with the selection
  // notice and loads nothing.
  EXPECT_EQ(view.ShowSelectedImport(), DatabaseViewModel::LoadResult::kNoSelection);
  ASSERT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(presenter->calls[0].text, "Please select first an Import.");
  EXPECT_EQ(presenter->calls[0].caption, "User information");

  // Someone else deletes an import after the list was read.
  const int goneRow = view.CellText(0, 1) == gone.importId.Text() ? 0 : 1;
  db::ImportStore(*database_, db::StoreOptions{}).DeleteImport(gone.importId.Text());
  presenter = Answer(msgbox::kIdOk);
  host.calls.clear();
  // Loading a vanished import fails with a warning naming its id, loads no messages and sends no
  // file text.
  EXPECT_EQ(view.RowDoubleClicked(goneRow), DatabaseViewModel::LoadResult::kFailed);
  ASSERT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(presenter->calls[0].text, "The import " + gone.importId.Text() + " is not in the database.");
  EXPECT_EQ(presenter->calls[0].style, msgbox::kIconWarning);
  EXPECT_TRUE(view.LoadedImport().messages.empty());
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "fileText"), 0);

  // Deleting it again is no error: it is gone, and the list shows that.
  view.SetFocusedRow(goneRow);
  presenter = Answer(msgbox::kIdOk);
  EXPECT_EQ(view.DeleteSelected(), DatabaseViewModel::DeleteResult::kDeleted);
  ASSERT_EQ(view.RowCount(), 1);
  EXPECT_EQ(view.CellText(0, 1), stays.importId.Text());
}

TEST_P(DatabaseViewTest, DeletionsAskFirstAndTakeOnlyWhatTheyName) {
  const SwiftImport a = Store("del-a.fin", Mt103("DA"));
  const SwiftImport b = Store("del-b.fin", Mt103("DB"));
  const SwiftImport other = Store("keep.fin", Mt103("K1"));
  db::ImportReader reader(*database_);
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  // The name filter is set before Open, so keep.fin is never listed and "all shown" cannot reach
  // it.
  view.SetFilterText("del-");
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 2);

  // No focused row.
  RecordingPresenter* presenter = Answer(msgbox::kIdOk);
  EXPECT_EQ(view.DeleteSelected(), DatabaseViewModel::DeleteResult::kNoSelection);
  EXPECT_EQ(presenter->calls.at(0).text, "Please select first an Import.");

  const int rowA = view.CellText(0, 1) == a.importId.Text() ? 0 : 1;
  struct Case {
    const char* name;
    bool all;
    int answer;
    DatabaseViewModel::DeleteResult result;
    std::vector<int> counts;  // messages of a, b, other afterwards
  };
  // The counts are the messages of a, b and other afterwards. Cancel changes nothing. "one, OK"
  // removes only a. "all shown, OK" then removes b but not the filtered-out other.
  const std::vector<Case> cases = {
      {"one, Cancel", false, msgbox::kIdCancel, DatabaseViewModel::DeleteResult::kCancelled, {1, 1, 1}},
      {"all, Cancel", true, msgbox::kIdCancel, DatabaseViewModel::DeleteResult::kCancelled, {1, 1, 1}},
      {"one, OK", false, msgbox::kIdOk, DatabaseViewModel::DeleteResult::kDeleted, {0, 1, 1}},
      {"all shown, OK", true, msgbox::kIdOk, DatabaseViewModel::DeleteResult::kDeleted, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter = Answer(c.answer);
    // While both imports are listed this focuses a's row, so the single deletion always names
    // del-a.fin.
    if (!c.all) view.SetFocusedRow(view.RowCount() == 2 ? rowA : 0);
    EXPECT_EQ(c.all ? view.DeleteAllShown() : view.DeleteSelected(), c.result);
    ASSERT_EQ(presenter->calls.size(), 1u);
    if (c.all) {
      EXPECT_EQ(presenter->calls[0].text, "OK to delete this imports from Database?\n");
      EXPECT_EQ(presenter->calls[0].caption, "Delete Imports shown in View");
    } else {
      EXPECT_EQ(presenter->calls[0].text, "OK to delete all records from import\n" + folder_ + "/del-a.fin ?");
      EXPECT_EQ(presenter->calls[0].caption, "Delete Import from Database");
    }
    EXPECT_EQ(presenter->calls[0].style, msgbox::kOkCancel | msgbox::kIconWarning);
    EXPECT_EQ((std::vector<int>{reader.CountMessages(a.importId.Text()), reader.CountMessages(b.importId.Text()),
                                reader.CountMessages(other.importId.Text())}),
              c.counts);
    // The list shows what is left of the shown imports.
    EXPECT_EQ(view.RowCount(), c.counts[0] + c.counts[1]);
  }
  // Nothing listed: nothing to ask.
  presenter = Answer(msgbox::kIdOk);
  // Once every shown import is gone, "delete all shown" finds nothing and puts no question.
  EXPECT_EQ(view.DeleteAllShown(), DatabaseViewModel::DeleteResult::kNoSelection);
  EXPECT_TRUE(presenter->calls.empty());
}

TEST_P(DatabaseViewTest, AFailingDeletionIsShownAndLeavesTheList) {
  const SwiftImport a = Store("fail.fin", Mt103("F1"));
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 1);
  {
    // The messages hang on the import; without its table the delete fails.
    sql::DBSpLink link(database_->Connection());
    link.Call("ALTER TABLE tImport RENAME TO tImportGone");
  }
  view.SetFocusedRow(0);
  RecordingPresenter* presenter = Answer(msgbox::kIdOk);
  EXPECT_EQ(view.DeleteSelected(), DatabaseViewModel::DeleteResult::kFailed);
  // Two messages appear: the confirmation and then the warning about the failure. The list keeps
  // its row.
  ASSERT_EQ(presenter->calls.size(), 2u);
  EXPECT_EQ(presenter->calls[1].style, msgbox::kIconWarning);
  EXPECT_EQ(view.RowCount(), 1);
  sql::DBSpLink link(database_->Connection());
  // The table gets its name back, so FreshDatabase's DROP of tImport removes it for the next test
  // on a server database.
  link.Call("ALTER TABLE tImportGone RENAME TO tImport");
}

TEST_P(DatabaseViewTest, MessagesLoadIntoTheViewsOneByOneOrAllShown) {
  const std::string first = Mt103("ONE");
  const std::string second = RejectedMt103();
  Store("two.fin", first + second);
  SettingsStore::Instance().SetInt("APPLICATION", "DatabaseMessageView", 1);
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 2);
  // The valid message is the row whose status is "No Error"; the other row is the rejected one.
  const int rowOne = view.CellText(0, 3) == "No Error" ? 0 : 1;

  // Nothing focused: nothing to show.
  EXPECT_EQ(view.ShowSelectedMessage(), DatabaseViewModel::LoadResult::kNoSelection);
  // With no focused row, the Show Selected Message menu entry is disabled as well.
  EXPECT_FALSE(view.IsEnabled(DatabaseViewMenu::kShowSelectedMessage));

  host.calls.clear();
  ASSERT_EQ(view.RowDoubleClicked(rowOne), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_EQ(view.FileText(), first);
  EXPECT_EQ(host.fileText, first);
  ASSERT_EQ(view.LoadedImport().messages.size(), 1u);
  const SwiftParsedMessage& loaded = view.LoadedImport().messages[0];
  EXPECT_EQ(loaded.messageType, "MT103");
  EXPECT_EQ(loaded.messageId.Text(), view.CellText(rowOne, 1));
  EXPECT_GT(loaded.ItemRecordCount(), 5u);
  // Loading a single message skips the initial SWIFT page switch and the progress bar seen when an
  // import loads.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clearSwift", "page:file", "fileText", "page:swift", "show:1"}));

  view.SetFocusedRow(1 - rowOne);
  ASSERT_EQ(view.ShowSelectedMessage(), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_EQ(view.FileText(), second);
  ASSERT_EQ(view.LoadedImport().messages.size(), 1u);
  // The rejected message comes back with its load error, which the import's error count reflects.
  EXPECT_EQ(view.LoadedImport().messages[0].loadError, 1);
  EXPECT_EQ(view.LoadedImport().errorCount, 1);
  // The File View takes the text and marks the loaded message's error in it.
  FileViewModel file;
  file.ShowText(view.FileText());
  // The File View holds the text without carriage returns and marks one error for the loaded
  // import.
  EXPECT_EQ(file.Text().substr(0, 33), "{1:F01BANKBEBBAXXX0000000000}{2:I");
  EXPECT_EQ(file.Text().find('\r'), std::string::npos);
  EXPECT_EQ(file.MarkErrors(view.LoadedImport(), true), 1);

  host.calls.clear();
  // All listed messages load together into one import, with counts recomputed and progress ending
  // at "2/2".
  ASSERT_EQ(view.ShowAllInSwiftView(), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_EQ(view.LoadedImport().messages.size(), 2u);
  EXPECT_EQ(view.LoadedImport().messageCount, 2);
  EXPECT_EQ(view.LoadedImport().errorCount, 1);
  EXPECT_EQ(host.lastProgress, "2/2");
  EXPECT_EQ(host.calls.back(), "show:2");

  // An empty list shows an empty import.
  view.SetTypeFilter("MT999");
  ASSERT_TRUE(view.Refresh());
  EXPECT_EQ(view.RowCount(), 0);
  ASSERT_EQ(view.ShowAllInSwiftView(), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_TRUE(view.LoadedImport().messages.empty());
}

TEST_P(DatabaseViewTest, RelatedMessagesReplaceTheListWithEveryLinkedMessage) {
  const std::string defs = folder_ + "/refs.xml";
  // Each MT103 and MT940 is keyed by its field 20. An MT940 also links to an MT103 through the
  // REMI part of field 86, and to another MT940 through field 25.
  testenv::WriteFile(defs,
                     "<PMML><MessageReferenceConfig>"
                     "<MessageReference type=\"MT103\" refKeyDefinition=\"20§§(.+)\"/>"
                     "<MessageReference type=\"MT940\" refKeyDefinition=\"20§§(.+)\">"
                     "<Definition fromMsgType=\"MT940\" toMsgType=\"MT103\" fromKeyDefinition=\"86§§/REMI/(.+)\" "
                     "toKeyDefinition=\"USE MSGREFKEY\"/>"
                     "<Definition fromMsgType=\"MT940\" toMsgType=\"MT940\" fromKeyDefinition=\"25§§(.+)\" "
                     "toKeyDefinition=\"USE MSGREFKEY\"/></MessageReference>"
                     "</MessageReferenceConfig></PMML>");
  keys::ReferenceDefinitions references;
  // LoadFile returns the number of MessageReference entries read, two here.
  ASSERT_EQ(references.LoadFile(defs), 2u);
  // The first statement refers to the MT103 (86) and to the second statement (25).
  std::vector<std::string> statement = parsertest::kMT940;
  // The statement's field 25 (ACCT2) equals the second statement's field 20, and the REMI text
  // (LINKED1) equals the MT103's reference. Its own field 20 stays the shared STMT000000000001.
  statement[1] = ":25:ACCT2";
  statement[5] = ":86:/ORDP/JOHN DOE/REMI/LINKED1";
  std::vector<std::string> second = parsertest::kMT940;
  second[0] = ":20:ACCT2";
  db::StoreOptions options;
  // References are stored only with this option and the definitions passed to the store.
  options.references = true;
  Store("refs.fin", Mt103("LINKED1") + Message("940", statement) + Message("940", second) + Mt103("ALONE"), options,
        &references);

  SettingsStore::Instance().SetInt("APPLICATION", "DatabaseMessageView", 1);
  RecordingHost host;
  DatabaseViewModel view(*database_);
  view.SetHost(&host);
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.RowCount(), 4);
  // With nothing focused the menu entry is disabled and the call changes nothing.
  EXPECT_FALSE(view.IsEnabled(DatabaseViewMenu::kShowRelated));  // nothing focused
  EXPECT_FALSE(view.ShowRelatedMessages());

  // Finds a row by its field 20 in the text block, or -1 when no row has that reference.
  const auto rowOf = [&](const std::string& reference) {
    for (int row = 0; row < view.RowCount(); ++row) {
      if (view.Messages()[static_cast<std::size_t>(row)].TextBlockText().find(":20:" + reference) !=
          std::string_view::npos) {
        return row;
      }
    }
    return -1;
  };
  struct Case {
    const char* name;
    std::string focused;
    std::vector<std::string> types;
  };
  // When links exist, the result lists the focused message together with every message linked to
  // it. A message with no links gives an empty list.
  const std::vector<Case> cases = {
      {"target", "LINKED1", {"MT103", "MT940"}},
      {"referring to two", "STMT000000000001", {"MT103", "MT940", "MT940"}},
      {"target of the same type", "ACCT2", {"MT940", "MT940"}},
      {"no links", "ALONE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Showing related messages replaces the list, so each case reads the full list again before
    // focusing.
    ASSERT_TRUE(view.Refresh());
    view.SetFocusedRow(rowOf(c.focused));
    ASSERT_TRUE(view.IsEnabled(DatabaseViewMenu::kShowRelated));
    ASSERT_TRUE(view.ShowRelatedMessages());
    std::vector<std::string> types;
    for (int row = 0; row < view.RowCount(); ++row) types.push_back(view.CellText(row, 2));
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, c.types);
  }
}

TEST_P(DatabaseViewTest, RelatedMessagesDoNothingWithoutALinkTable) {
  // Under the MySQL dialect the table check reports tMsgRef present even after the drop, so this
  // test cannot run there.
  if (database_->GetDialect() == sql::Dialect::kMySql) {
    GTEST_SKIP() << "the MySQL dialect always reports the table as present";
  }
  Store("nolinks.fin", Mt103("N1") + Mt103("N2"));
  {
    sql::DBSpLink link(database_->Connection());
    // Without tMsgRef the model reports that references are unavailable, disables the
    // related-messages menu and leaves the list unchanged.
    link.Call("DROP TABLE tMsgRef");
  }
  SettingsStore::Instance().SetInt("APPLICATION", "DatabaseMessageView", 1);
  DatabaseViewModel without(*database_);
  ASSERT_TRUE(without.Open());
  EXPECT_FALSE(without.ReferencesAvailable());
  ASSERT_EQ(without.RowCount(), 2);
  without.SetFocusedRow(0);
  EXPECT_TRUE(without.IsEnabled(DatabaseViewMenu::kShowSelectedMessage));
  EXPECT_FALSE(without.IsEnabled(DatabaseViewMenu::kShowRelated));
  EXPECT_FALSE(without.ShowRelatedMessages());
  EXPECT_EQ(without.RowCount(), 2);
}

TEST_P(DatabaseViewTest, SettingsAreReadAndWrittenBack) {
  SettingsStore& s = SettingsStore::Instance();
  // A filter type outside the three parts falls back to 0, the text block.
  s.SetInt("APPLICATION", "DatabaseFilterType", 7);  // out of range: text block
  s.SetString("APPLICATION", "FilterInputName", "abc");
  s.SetString("APPLICATION", "DatabaseFilterMessageType", "MT5");
  // A time frame of 0 starts the range today. RowLimit has no setting here, so it starts at 1000.
  s.SetInt("DATABASE", "TimeFrameForSelection", 0);
  {
    DatabaseViewModel view(*database_);
    EXPECT_EQ(view.FilterPart(), 0);
    EXPECT_EQ(view.FilterText(), "abc");
    EXPECT_EQ(view.TypeFilter(), "MT5");
    EXPECT_EQ(view.RowLimit(), 1000);
    EXPECT_EQ(Ymd(view.FromDate()), Ymd(Today()));
    ASSERT_TRUE(view.Open());
    EXPECT_EQ(view.RowCount(), 0);

    view.SetFilterText("xyz");
    // Losing focus saves the name filter in the import list only; the message list's expression is
    // not saved.
    view.FilterTextFocusLost();
    EXPECT_EQ(s.GetString("APPLICATION", "FilterInputName"), "xyz");
    ASSERT_TRUE(view.SetMode(DatabaseListMode::kMessages));
    view.SetFilterText("BIC.*");
    view.FilterTextFocusLost();  // message list: the expression is not kept
    EXPECT_EQ(s.GetString("APPLICATION", "FilterInputName"), "xyz");
    view.SetFilterPart(2);
    EXPECT_EQ(view.FilterLabel(), "Receiver is");
    view.SetTypeFilter("MT940");
    // Close writes back the filter part, the type filter and the list mode, which a new model then
    // reads.
    view.Close();
  }
  EXPECT_EQ(s.GetInt("APPLICATION", "DatabaseFilterType", -1), 2);
  EXPECT_EQ(s.GetString("APPLICATION", "DatabaseFilterMessageType"), "MT940");
  EXPECT_EQ(s.GetInt("APPLICATION", "DatabaseMessageView", -1), 1);
  DatabaseViewModel again(*database_);
  EXPECT_EQ(again.Mode(), DatabaseListMode::kMessages);
  EXPECT_EQ(again.FilterPart(), 2);
}

TEST_P(DatabaseViewTest, SelectImportReturnsTheChosenImportsAndTheRange) {
  const SwiftImport a = Store("sel-a.fin", Mt103("SA"));
  const SwiftImport b = Store("sel-b.fin", Mt103("SB"));
  const SwiftImport c = Store("other.fin", Mt103("SC"));
  SettingsStore::Instance().SetString("APPLICATION", "FilterInputName", "sel-");
  const auto file = [&](const SwiftImport& i) { return i.fileName; };

  // The last argument true makes the multi-select form. Its name filter starts from the setting
  // "sel-", so other.fin is left out.
  SelectImportModel many(*database_, DaysAgo(3), Today(), true);
  EXPECT_EQ(many.NameFilter(), "sel-");
  ASSERT_TRUE(many.Refresh());
  ASSERT_EQ(many.RowCount(), 2);
  EXPECT_EQ(SelectImportModel::ColumnTitle(0), "Select");
  EXPECT_EQ(SelectImportModel::ColumnTitle(7), "Reject Count");
  EXPECT_EQ(many.CellText(0, 0), "");
  // Nothing checked: the notice, and the dialog stays.
  RecordingPresenter* presenter = Answer(msgbox::kIdOk);
  EXPECT_FALSE(many.Confirm().has_value());
  ASSERT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(presenter->calls[0].text, "Please select first an Import.");
  // Checks can be undone and set again; rows 0 and 1 end up checked.
  many.SetChecked(0, true);
  many.SetChecked(1, true);
  many.SetChecked(0, false);
  many.SetChecked(0, true);
  const std::optional<SelectImportResult> chosen = many.Confirm();
  ASSERT_TRUE(chosen.has_value());
  ASSERT_EQ(chosen->imports.size(), 2u);
  std::vector<std::string> files = {chosen->imports[0].fileName, chosen->imports[1].fileName};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{file(a), file(b)}));
  // Results follow row order, so the first result is row 0's import.
  EXPECT_EQ(chosen->imports[0].importId, many.CellText(0, 1));
  EXPECT_EQ(Ymd(chosen->from), Ymd(DaysAgo(3)));
  EXPECT_EQ(Ymd(chosen->to), Ymd(Today()));
  // The single form: a double click returns its row, the dialog's range
  // included; a click only remembers.
  SelectImportModel one(*database_, DaysAgo(1), Today(), false);
  one.SetNameFilter("other");
  one.NameFilterFocusLost();
  EXPECT_EQ(SettingsStore::Instance().GetString("APPLICATION", "FilterInputName"), "other");
  ASSERT_TRUE(one.Refresh());
  ASSERT_EQ(one.RowCount(), 1);
  one.SetChecked(0, true);
  EXPECT_FALSE(one.IsChecked(0));
  one.Click(0);
  const std::optional<SelectImportResult> clicked = one.Confirm();
  ASSERT_TRUE(clicked.has_value());
  ASSERT_EQ(clicked->imports.size(), 1u);
  EXPECT_EQ(clicked->imports[0].importId, c.importId.Text());
  // A double click returns at once, with the range set at that moment. A row past the end returns
  // nothing.
  one.SetDateRange(DaysAgo(2), Today());
  const std::optional<SelectImportResult> doubled = one.DoubleClick(0);
  ASSERT_TRUE(doubled.has_value());
  EXPECT_EQ(doubled->imports[0].fileName, file(c));
  EXPECT_EQ(Ymd(doubled->from), Ymd(DaysAgo(2)));
  EXPECT_FALSE(one.DoubleClick(5).has_value());
}

// Runs each test once on SQLite, MariaDB and PostgreSQL in bulk mode, with the backend name as the
// parameter name.
INSTANTIATE_TEST_SUITE_P(Databases, DatabaseViewTest, ::testing::ValuesIn(OneOfEach()), dbtest::BackendName);

}  // namespace
