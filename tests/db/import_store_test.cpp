// Storing, replacing, deleting and reading imports back, on every database
// the test run has: values with quotes and SQL in them come back unchanged,
// an import stored in chunks loads back whole and in file order, links and
// validation requests go through.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "db/DatabaseSink.h"
#include "db/DbBackends.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "db/SaveImports.h"
#include "import/SwiftParser.h"
#include "keys/MatchKeyDefinitions.h"
#include "model/ItemViews.h"
#include "keys/ReferenceDefinitions.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBSpLink.h"
#include "import/ImportSink.h"

namespace {

using parsertest::Message;

// Valid MT103, valid MT940 whose 86 names the MT103's reference, and an MT103
// without its 23B (rejected).
std::string ThreeMessages() {
  // The new 86 line puts an apostrophe into a stored value and carries the /REMI/ reference that
  // the links test follows to the first MT103.
  std::vector<std::string> statement = parsertest::kMT940;
  statement[5] = ":86:/ORDP/JOHN O'NEIL/REMI/REF0000000000000";
  std::vector<std::string> faulty = parsertest::kMT103;
  // A reference of its own keeps the faulty MT103 apart from the first one in match keys and
  // links.
  faulty[0] = ":20:REF0000000000099";
  faulty.erase(faulty.begin() + 1);
  // Messages are joined with CRLF; the stored source must come back equal to this exact string.
  return Message("103", parsertest::kMT103) + "\r\n" + Message("940", statement) + "\r\n" +
         Message("103", faulty) + "\r\n";
}

// The statement binds its single value as :p1 and must name its result column N; -1 means the
// query gave no row.
std::int64_t Count(sql::DBInterface& database, const std::string& statement, const std::string& value) {
  sql::DBSpLink link(database.Connection());
  link.Call(statement, {value});
  return link.Next() ? link.Int("N") : -1;
}

// localtime_r gives the local calendar day, which is used as both ends of the date ranges that
// find today's imports and messages.
std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  return day;
}

class ImportStoreTest : public ::testing::TestWithParam<dbtest::Backend> {
 protected:
  // Each test gets its own folder, named after the backend and the test; FreshDatabase returns
  // null with a reason when a backend is absent, which skips the test, while null without a reason
  // fails it.
  void SetUp() override {
    parsertest::UseRules();
    folder_ = testenv::MakeFolder("db-" + GetParam().name + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string skip;
    database_ = dbtest::FreshDatabase(GetParam(), folder_, &skip);
    if (!database_ && !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(database_);
  }

  // The file parsed with the shipped rules, its messages kept.
  SwiftImport Parse(const std::string& name, const std::string& text) {
    // fileName is set to the full path, so that path is the one stored and later looked up by
    // CountImportsByFile and FindImportByFile.
    const std::string path = folder_ + "/" + name;
    testenv::WriteFile(path, text);
    SwiftParser parser;
    SwiftImport import;
    import.fileName = path;
    EXPECT_EQ(parser.ParseFile(import, path), 0);
    return import;
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
};

TEST_P(ImportStoreTest, StoresAndReadsBackAnImportWithAwkwardValues) {
  // Quotes, a semicolon, a comment and SQL keywords in the file name.
  const std::string name = "it's \"odd\"; -- DROP TABLE tImport; 100%_x.fin";
  SwiftImport import = Parse(name, ThreeMessages());
  ASSERT_EQ(import.messages.size(), 3u);
  keys::MatchKeyDefinitions matchKeys;
  // The capture group becomes the match key, so the first MT103 gets REF0000000000000.
  ASSERT_TRUE(matchKeys.SetDefinition("MT103", "20\xA7\xA7(.+)"));
  db::ImportStore store(*database_, db::StoreOptions{}, &matchKeys);
  store.SaveImport(import, true);
  const std::string id = import.importId.Text();
  // A stored import has status 5; the chunk test shows 4 for one that stopped.
  EXPECT_EQ(import.status, 5);
  EXPECT_EQ(import.messages[0].matchKey, "REF0000000000000");

  db::ImportReader reader(*database_);
  EXPECT_EQ(reader.CountMessages(id), 3);
  EXPECT_TRUE(store.CountImportsByFile(folder_ + "/" + name));
  EXPECT_EQ(store.FindImportByFile(folder_ + "/" + name), id);
  // "it's" is the start of the stored name yet matches nothing, so lookup by file is on the whole
  // name, not a prefix.
  EXPECT_FALSE(store.CountImportsByFile(folder_ + "/it's"));

  std::string source;
  // The second argument receives the file's text as stored.
  const SwiftImport back = reader.LoadImport(id, &source);
  EXPECT_EQ(source, ThreeMessages());
  EXPECT_EQ(back.status, 5);
  EXPECT_EQ(back.messageCount, 3);
  // The one error is the faulty third MT103, which comes back with loadError 1 and its parse error
  // text.
  EXPECT_EQ(back.errorCount, 1);
  ASSERT_EQ(back.messages.size(), 3u);
  EXPECT_EQ(back.messages[0].messageType, "MT103");
  EXPECT_EQ(back.messages[0].matchKey, "REF0000000000000");
  EXPECT_EQ(back.messages[1].messageType, "MT940");
  EXPECT_EQ(back.messages[2].loadError, 1);
  EXPECT_EQ(back.messages[2].errorText, import.messages[2].errorText);

  // The list of imports finds it by a fragment holding the quote and the
  // percent sign taken literally; a bare "%" fragment finds nothing.
  const std::tm today = Today();
  // The arguments are the first and last day, a file-name fragment and a row limit; the quote,
  // semicolon and "--" in the fragment match literally.
  const std::vector<SwiftImport> listed = reader.SelectImports(today, today, "'s \"odd\"; --", 10);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].fileName, folder_ + "/" + name);
  EXPECT_EQ(reader.SelectImports(today, today, "100%_x", 10).size(), 1u);
  // "100%%" finds nothing although the name contains "100%", so '%' in a fragment is taken as a
  // character, not a wildcard.
  EXPECT_EQ(reader.SelectImports(today, today, "100%%", 10).size(), 0u);
  EXPECT_EQ(reader.SelectImports(today, today, "", 0).size(), 0u);

  // Messages of today, by type fragment and by an expression on the text
  // block; the apostrophe of the 86 line is stored as it is.
  db::MessageQuery query;
  // Only the MT940 has "94" in its type, so the type fragment gives one message.
  query.fromDay = query.toDay = today;
  query.typeFragment = "94";
  std::vector<SwiftParsedMessage> found = reader.SelectMessages(query);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].TextBlockText().find("JOHN O'NEIL"), std::string_view::npos);
  query.typeFragment.clear();
  query.expression = "O'NEIL";
  query.part = 0;
  // The apostrophe in the expression matches the stored 86 line of the MT940.
  EXPECT_EQ(reader.SelectMessages(query).size(), 1u);
  query.expression = "BANKBEBB";
  query.part = 1;
  EXPECT_EQ(reader.SelectMessages(query).size(), 3u);
  query.expression = "(";
  // An unbalanced "(" makes SelectMessages throw RegexError, which shows the expression is handled
  // as a regular expression.
  EXPECT_THROW(reader.SelectMessages(query), RegexError);

  // Value rows: one per attribute; the MT940's 86 value among them.
  EXPECT_GT(Count(*database_, "SELECT count(*) AS N FROM tValue WHERE VALMSGId = :p1",
                  back.messages.size() ? found[0].messageId.Text() : ""),
            5);
  // Nothing else in the database changed: one import, three messages.
  EXPECT_EQ(Count(*database_, "SELECT count(*) AS N FROM tImport WHERE IMPId <> :p1", id), 0);
}

TEST_P(ImportStoreTest, ReplacingDeletesTheEarlierImportWithEverythingHangingOnIt) {
  SwiftImport first = Parse("same.fin", ThreeMessages());
  db::ImportStore store(*database_, db::StoreOptions{});
  store.SaveImport(first, true);
  const std::string path = folder_ + "/same.fin";
  ASSERT_TRUE(store.CountImportsByFile(path));
  const std::string old = store.FindImportByFile(path);
  EXPECT_EQ(old, first.importId.Text());
  // Deleting the import must also remove its messages and every value row, which is why tValue is
  // counted with no real filter.
  store.DeleteImport(old);
  EXPECT_FALSE(store.CountImportsByFile(path));
  EXPECT_EQ(Count(*database_, "SELECT count(*) AS N FROM tMessage WHERE MSGIMPId = :p1", old), 0);
  EXPECT_EQ(Count(*database_, "SELECT count(*) AS N FROM tValue WHERE VALMsgType <> :p1", "none"), 0);

  SwiftImport second = Parse("same.fin", ThreeMessages());
  store.SaveImport(second, true);
  // Storing the same file again gives a new import id.
  EXPECT_NE(second.importId.Text(), old);
  EXPECT_EQ(db::ImportReader(*database_).CountMessages(second.importId.Text()), 3);
}

TEST_P(ImportStoreTest, SaveToDbAsksOnceThenReplacesTheEarlierImports) {
  SwiftImport first = Parse("a.fin", ThreeMessages());
  SwiftImport second = Parse("b.fin", ThreeMessages());
  db::ImportStore store(*database_, db::StoreOptions{});
  std::vector<std::string> questions;
  std::vector<std::string> pages;
  db::SaveHooks hooks;
  bool answer = true;
  // The confirm hook records caption and text joined by "|" and answers with whatever answer holds
  // at that moment.
  hooks.confirm = [&](const std::string& caption, const std::string& text) {
    questions.push_back(caption + "|" + text);
    return answer;
  };
  hooks.pageText = [&](const std::string& text) { pages.push_back(text); };
  // Nothing stored yet: no question.
  ASSERT_TRUE(db::SaveImportsReplacing(store, {&first}, false, hooks));
  EXPECT_TRUE(questions.empty());
  const std::string oldId = first.importId.Text();

  // Cancel changes nothing.
  answer = false;
  SwiftImport again = Parse("a.fin", ThreeMessages());
  // Cancelling stops the whole batch: b.fin, which was not stored before, is not stored either.
  EXPECT_FALSE(db::SaveImportsReplacing(store, {&again, &second}, false, hooks));
  ASSERT_EQ(questions.size(), 1u);
  // Only files already stored are listed, each followed by CRLF; a single file gets the singular
  // wording.
  EXPECT_EQ(questions[0], "File allready loaded in database.|This import is allready loaded and will be deleted from "
                          "database\n" + folder_ + "/a.fin\r\n");
  EXPECT_EQ(store.FindImportByFile(folder_ + "/a.fin"), oldId);
  EXPECT_FALSE(store.CountImportsByFile(folder_ + "/b.fin"));

  // OK: the earlier import goes, both are stored with new ids.
  answer = true;
  pages.clear();
  ASSERT_TRUE(db::SaveImportsReplacing(store, {&again, &second}, false, hooks));
  EXPECT_NE(again.importId.Text(), oldId);
  EXPECT_EQ(store.FindImportByFile(folder_ + "/a.fin"), again.importId.Text());
  EXPECT_EQ(db::ImportReader(*database_).CountMessages(oldId), 0);
  // The deletion, then each save's text after what was saved so far.
  const std::string savedA = "Saved to DB - Messages from File:\r\n" + folder_ + "/a.fin\r\n";
  // Each page is the whole text so far: the deletion, then a "Saving ... ..." page per file, then
  // its "Saved" line appended after the earlier ones.
  ASSERT_EQ(pages, std::vector<std::string>({"Deleting old messages from import:\r\n" + folder_ + "/a.fin ...\r\n",
                                             "Saving to DB - Messages from File:\r\n" + folder_ + "/a.fin ...\r\n",
                                             savedA,
                                             savedA + "Saving to DB - Messages from File:\r\n" + folder_ + "/b.fin ...\r\n",
                                             savedA + folder_ + "/b.fin\r\n"}));

  // Both stored now: the plural question, listing both.
  SwiftImport third = Parse("a.fin", ThreeMessages());
  SwiftImport fourth = Parse("b.fin", ThreeMessages());
  answer = false;
  EXPECT_FALSE(db::SaveImportsReplacing(store, {&third, &fourth}, false, hooks));
  EXPECT_EQ(questions.back(), "File allready loaded in database.|This imports are allready loaded and will be deleted "
                              "from database\n" + folder_ + "/a.fin\r\n" + folder_ + "/b.fin\r\n");
  // A batch run asks nobody.
  const std::size_t asked = questions.size();
  // With the batch flag set, the earlier import is replaced without asking and the call returns
  // true.
  EXPECT_TRUE(db::SaveImportsReplacing(store, {&third}, true, hooks));
  EXPECT_EQ(questions.size(), asked);
}

TEST_P(ImportStoreTest, AnImportStoredInChunksLoadsBackWholeAndInOrder) {
  // 2,500 messages: three chunks; the import document holds only the first.
  std::string text;
  // Each message gets its own reference, REF100000 to REF102499, so the order can be checked after
  // loading.
  for (int i = 0; i < 2500; ++i) {
    std::vector<std::string> lines = parsertest::kMT103;
    lines[0] = ":20:REF" + std::to_string(100000 + i);
    text += Message("103", lines) + "\r\n";
  }
  const std::string path = folder_ + "/big.fin";
  testenv::WriteFile(path, text);
  db::StoreOptions options;
  // Value rows are left out here; only the import and its messages are read back.
  options.valueRows = false;
  db::ImportStore store(*database_, options);
  db::DatabaseSink sink(store);
  SwiftParser parser;
  SwiftImport import;
  ImportRun run;
  run.sinks.push_back(&sink);
  // With keepMessages false, LoadImport has to rebuild all 2,500 messages from the stored rows.
  run.keepMessages = false;
  ASSERT_EQ(parser.ParseFile(import, path, run), 0);
  ASSERT_FALSE(sink.Failed());

  db::ImportReader reader(*database_);
  const SwiftImport back = reader.LoadImport(sink.ImportId());
  EXPECT_EQ(back.status, 5);
  EXPECT_EQ(back.messageCount, 2500);
  ASSERT_EQ(back.messages.size(), 2500u);
  // Indexes 0, 999, 1000 and 2499 cover the first and last message and both sides of the first
  // chunk boundary.
  for (int i : {0, 999, 1000, 2499}) {
    const SwiftParsedMessage& m = back.messages[static_cast<std::size_t>(i)];
    EXPECT_EQ(m.number, i + 1);
    // The first item is the :20: field, whose first line holds the reference.
    const std::optional<FieldItem> reference = (*m.items().begin()).AsField();
    ASSERT_TRUE(reference.has_value()) << i;
    EXPECT_EQ((*reference->lines().begin()).value(), "REF" + std::to_string(100000 + i)) << i;
  }
}

TEST_P(ImportStoreTest, AFailedChunkStopsTheImportWithStatusFourAndKeepsTheChunksBefore) {
  std::string text;
  // 1500 messages make two chunks, the first of 1000 messages, which is the count expected below.
  for (int i = 0; i < 1500; ++i) text += Message("103", parsertest::kMT103) + "\r\n";
  const std::string path = folder_ + "/fails.fin";
  testenv::WriteFile(path, text);
  db::ImportStore store(*database_, db::StoreOptions{});
  // The second chunk meets a table that is gone.
  class DropAfterFirst : public ImportSink {
   public:
    // A sink listed after the database sink, so the first chunk is written before the table is
    // dropped.
    explicit DropAfterFirst(sql::DBInterface& database) : database_(database) {}
    Result Consume(SwiftImport&, const ImportChunk&) override {
      // Only the first chunk drops tValue; the database sink then fails on the second chunk.
      if (++chunks_ == 1) {
        sql::DBSpLink link(database_.Connection());
        link.Call("DROP TABLE tValue");
      }
      return Result::kGoOn;
    }

   private:
    sql::DBInterface& database_;
    int chunks_ = 0;
  } dropper(*database_);
  db::DatabaseSink sink(store);
  SwiftParser parser;
  SwiftImport import;
  ImportRun run;
  run.sinks = {&sink, &dropper};
  run.keepMessages = false;
  // The failed chunk makes the parse return -1, and the import is left with status 4 and only the
  // first chunk's 1000 messages.
  EXPECT_EQ(parser.ParseFile(import, path, run), -1);
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(sink.MessagesWritten(), 1000);
  db::ImportReader reader(*database_);
  EXPECT_EQ(reader.CountMessages(sink.ImportId()), 1000);
  EXPECT_EQ(reader.LoadImport(sink.ImportId()).status, 4);
}

TEST_P(ImportStoreTest, LinksAndMessageTreesComeBack) {
  const std::string defs = folder_ + "/refs.xml";
  // The MT940 reference definition links the key after /REMI/ in its 86 field to the MT103's
  // reference key.
  testenv::WriteFile(defs,
                     "<PMML><MessageReferenceConfig>"
                     "<MessageReference type=\"MT103\" refKeyDefinition=\"20§§(.+)\"/>"
                     "<MessageReference type=\"MT940\" refKeyDefinition=\"20§§(.+)\">"
                     "<Definition fromMsgType=\"MT940\" toMsgType=\"MT103\" fromKeyDefinition=\"86§§/REMI/(.+)\" "
                     "toKeyDefinition=\"USE MSGREFKEY\"/></MessageReference>"
                     "</MessageReferenceConfig></PMML>");
  keys::ReferenceDefinitions references;
  // LoadFile returns the number of MessageReference entries, here 2.
  ASSERT_EQ(references.LoadFile(defs), 2u);
  db::StoreOptions options;
  options.references = true;
  options.messageTree = true;
  db::ImportStore store(*database_, options, nullptr, &references);
  SwiftImport import = Parse("links.fin", ThreeMessages());
  store.SaveImport(import, true);

  db::ImportReader reader(*database_);
  // Related messages are sought from the first MT103; the check requires exactly two, one MT103
  // and one MT940, in any order, so the types are sorted first.
  const std::vector<SwiftParsedMessage> related = reader.SelectRelatedMessages(import.messages[0].messageId.Text());
  ASSERT_EQ(related.size(), 2u);
  std::vector<std::string> types = {related[0].messageType, related[1].messageType};
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"MT103", "MT940"}));

  // The tree from the tree tables equals the parsed one, field by field.
  const SwiftParsedMessage tree = reader.LoadMessageTree(import.messages[1].messageId.Text());
  // Printing both trees with parsertest::Tree compares the whole structure, not just the top
  // items.
  EXPECT_EQ(parsertest::Tree(tree.items()), parsertest::Tree(import.messages[1].items()));
  EXPECT_EQ(tree.refKey, "STMT000000000001");
}

TEST_P(ImportStoreTest, ValidationRequestsAndTheirResults) {
  {
    sql::DBSpLink link(database_->Connection());
    // The message text is bound as a parameter, so its quote and the SQL after it are stored as
    // they are.
    link.Call("INSERT INTO tValidation (ValidationId, MessageText, ValidationCode) VALUES (:p1, :p2, 0)",
              {42, "{1:F01...}'; DELETE FROM tImport; --"});
  }
  db::ImportStore store(*database_, db::StoreOptions{});
  EXPECT_EQ(store.GetValidationText(42), "{1:F01...}'; DELETE FROM tImport; --");
  // An id with no request gives an empty text.
  EXPECT_EQ(store.GetValidationText(43), "");
  // The result text, with its CRLF and apostrophe, must come back unchanged together with the code
  // 9.
  store.SetValidationResult(42, 9, "Error in message number: 1, line number: 2\r\nIt's wrong");
  sql::DBSpLink link(database_->Connection());
  link.Call("SELECT ValidationCode, ValidationText FROM tValidation WHERE ValidationId = :p1", {42});
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("ValidationCode"), 9);
  EXPECT_EQ(link.Text("ValidationText"), "Error in message number: 1, line number: 2\r\nIt's wrong");
}

// The suite runs once for each backend dbtest::Backends lists, each instance named by
// dbtest::BackendName.
INSTANTIATE_TEST_SUITE_P(Databases, ImportStoreTest, ::testing::ValuesIn(dbtest::Backends()), dbtest::BackendName);

}  // namespace
