// RunMatch over imports stored in SQLite: the status reports and the
// summary, selections of several imports, the side option, the rule sources
// and the ways a run ends early with its warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SettingsStore.h"
#include "db/ImportStore.h"
#include "matching/MatchRun.h"
#include "matching/StoredImportName.h"
#include "matching/StoredSets.h"
#include "parser/ShippedMessages.h"
#include "sql/DBSpLink.h"

namespace {

using parsertest::Message;

// Starts from the shipped MT103 lines and overwrites the line at index 11 with a :70: field
// holding the given text, so two messages built this way differ only in that field.
std::string WithRemittance(const std::string& remittance) {
  std::vector<std::string> lines = parsertest::kMT103;
  lines[11] = ":70:" + remittance;
  return Message("103", lines);
}

// Each test starts with three stored imports whose ids are kept in a_, b_ and c_: a_ holds an
// MT103 then an MT940, b_ an MT540, and c_ the same two types in the opposite order.
class RunMatchTest : public matchtest::StoredSets {
 protected:
  void SetUp() override {
    StoredSets::SetUp();
    a_ = Store("a.fin", WithRemittance("INVOICE 64994") + "\r\n" + Message("940", parsertest::kMT940) + "\r\n");
    b_ = Store("b.fin", Message("540", parsertest::kMT540) + "\r\n");
    // Its MT103 differs from a_'s only in the 70 text, which is the one difference the runs count.
    c_ = Store("c.fin", Message("940", parsertest::kMT940) + "\r\n" + WithRemittance("INVOICE 99999") + "\r\n");
  }

  // Runs the match with hooks that append every status text, in order, to statuses_ and keep only
  // the last summary in summary_; side defaults to listing the master rows.
  matching::MatchRunResult Run(const matching::MatchSelection& master, const matching::MatchSelection& compare,
                               matching::MatchSide side = matching::MatchSide::kMasterRows) {
    matching::MatchRunOptions options;
    options.side = side;
    matching::MatchRunHooks hooks;
    hooks.status = [this](std::string_view text) { statuses_.emplace_back(text); };
    hooks.summary = [this](const std::string& text) { summary_ = text; };
    return matching::RunMatch(*database_, master, compare, options, hooks);
  }

  std::string a_, b_, c_;
  std::vector<std::string> statuses_;
  std::string summary_;
};

TEST_F(RunMatchTest, TwoMasterImportsAgainstOneCompareImport) {
  // A selection is a list of import ids plus the label the summary prints. The master set holds
  // a_'s two messages then b_'s one, so the MT540 sits at index 2.
  const matching::MatchRunResult r = Run({{a_, b_}, "a.fin, ..."}, {{c_}, "c.fin"});
  ASSERT_TRUE(r.completed) << Warnings();
  EXPECT_EQ(r.data->master.size(), 3u);
  EXPECT_EQ(r.data->master.Message(2).messageType, "MT540");
  // The MT103 pairs (same reference, date and amount) and differs in its 70;
  // the MT940 pairs and matches; the MT540 has no partner.
  EXPECT_EQ(r.counters, (matching::MatchCounters{2, 1, 0}));
  EXPECT_EQ(summary_, "Match import a.fin, ... with import c.fin.\nMessage Count: 2\nDifference Count: 1\n"
                      "Warning Count: 0\n\n");
  // The last status is an empty string, which clears the status line once the run is done.
  EXPECT_EQ(statuses_, (std::vector<std::string>{"Loading Master Import ...", "Loading Compare Import ...",
                                                 "Perform Detail Match Process on Attribute Level (step 1) ...",
                                                 "Perform Detail Match Process on Attribute Level (step 2) ...",
                                                 "Update Data Grid ...", ""}));
  EXPECT_EQ(r.data->master.Message(0).matchKey, "REF0000000000000241025USD3552,94");
  EXPECT_TRUE(presenter_->calls.empty()) << Warnings();
}

TEST_F(RunMatchTest, SwappedSidesListTheCompareSet) {
  // Listing the compare rows changes which set Rows() returns, not the counters. Compare row 1 is
  // c_'s MT103, and its reference message is the master's MT103 itself, found at the same address
  // rather than as an equal copy.
  const matching::MatchRunResult r = Run({{a_, b_}, "a.fin, ..."}, {{c_}, "c.fin"}, matching::MatchSide::kCompareRows);
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(&r.data->Rows(), &r.data->compare);
  EXPECT_EQ(r.counters, (matching::MatchCounters{2, 1, 0}));
  EXPECT_EQ(r.comparer->FindReferenceMessage(1)->messageType, "MT103");
  EXPECT_EQ(r.comparer->FindReferenceMessage(1), &r.data->master.Message(0));
}

TEST_F(RunMatchTest, RulesFromTheTableTurnTheDifferenceIntoAWarning) {
  {
    // The block ends the link's life before the run reads the same database. The row gives MT103 a
    // rule for match keys starting with MT103_70_.
    sql::DBSpLink link(database_->Connection());
    link.Call("INSERT INTO tMatchRules (MRLId, MRLMsgType, MRLMatchKeyStart, MRLMatchKeyRegex) VALUES (1, 'MT103', "
              "'MT103_70_', '(INVOICE) ')");
  }
  const matching::MatchRunResult r = Run({{a_}, "a.fin"}, {{c_}, "c.fin"});
  ASSERT_TRUE(r.completed) << Warnings();
  EXPECT_EQ(r.data->rules.size(), 1u);
  // With the rule loaded, the 70 difference is counted as a warning instead: differences go from 1
  // to 0 and warnings from 0 to 1.
  EXPECT_EQ(r.counters, (matching::MatchCounters{2, 0, 1}));
}

TEST_F(RunMatchTest, RuleFileWinsOverTheTableWhenSet) {
  const std::string path = folder_ + "/rules.txt";
  // As the only line is read as the header, no rule comes from the file and the difference stays a
  // difference: counters 2, 1, 0.
  testenv::WriteFile(path, "1\xA7MT103\xA7MT103_70_\xA7(INVOICE) \r\n");  // the header line only
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", path);
  const matching::MatchRunResult r = Run({{a_}, "a.fin"}, {{c_}, "c.fin"});
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(r.data->rules.size(), 0u);
  EXPECT_EQ(r.counters, (matching::MatchCounters{2, 1, 0}));
}

TEST_F(RunMatchTest, BadInputEndsTheRunWithItsWarning) {
  // Checks one early end: the recorders are reset first, then the run must be incomplete with zero
  // counters and no summary, and the first presenter call must carry the expected warning.
  const auto ends = [&](const matching::MatchSelection& master, const matching::MatchSelection& compare,
                        const std::string& warning) {
    presenter_->calls.clear();
    statuses_.clear();
    summary_.clear();
    const matching::MatchRunResult r = Run(master, compare);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.counters, (matching::MatchCounters{0, 0, 0}));
    EXPECT_EQ(summary_, "");
    ASSERT_FALSE(presenter_->calls.empty());
    EXPECT_EQ(presenter_->calls.front().text, warning);
    ASSERT_FALSE(statuses_.empty());
    EXPECT_EQ(statuses_.back(), "");  // the status line is cleared
  };
  ends({}, {{c_}, "c.fin"}, "Please select first a Master Import.");
  ends({{a_}, "a.fin"}, {}, "Please select first a Compare Import.");
  // A selection with a label but no ids counts as no master selection.
  ends({{}, "a.fin"}, {{c_}, "c.fin"}, "Please select first a Master Import.");

  // Once the compare import is deleted its id no longer resolves, and the warning names that id.
  db::ImportStore(*database_, db::StoreOptions{}).DeleteImport(c_);
  ends({{a_}, "a.fin"}, {{c_}, "c.fin"}, "The import " + c_ + " is not in the database.");

  const std::string missing = folder_ + "/no-such-rules.txt";
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", missing);
  // A rule file setting that points nowhere ends the run even though both imports exist.
  ends({{a_}, "a.fin"}, {{b_}, "b.fin"}, "Can't open match rule file " + missing);

  const std::string bad = folder_ + "/bad-rules.txt";
  // The header line is skipped and the second line's pattern has an unclosed group, so building
  // the rule fails.
  testenv::WriteFile(bad, "header\r\n1\xA7MT103\xA7MT103_\xA7(unclosed\r\n");
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", bad);
  presenter_->calls.clear();
  const matching::MatchRunResult r = Run({{a_}, "a.fin"}, {{b_}, "b.fin"});
  EXPECT_FALSE(r.completed);
  ASSERT_EQ(presenter_->calls.size(), 1u);
  // rfind from position 0 returns 0 only when the text starts with the expected prefix; the rest
  // of the text is not checked.
  EXPECT_EQ(presenter_->calls[0].text.rfind("Exception in evaluation of regular expression (unclosed from table "
                                            "'tMatchRules'.\n",
                                            0),
            0u)
      << presenter_->calls[0].text;
}

TEST_F(RunMatchTest, StoredImportsAreFoundByIdPathOrFileName) {
  const std::string again = Store("a.fin", Message("940", parsertest::kMT940) + "\r\n");
  {
    sql::DBSpLink link(database_->Connection());
    // a_'s timestamp is moved into the past, so the import just stored is the newest one named
    // a.fin.
    link.Call("UPDATE tImport SET IMPTimeStamp = '2020-01-01 00:00:00' WHERE IMPId = :p1", {a_});
  }
  ASSERT_EQ(matching::FindStoredImport(*database_, b_)->id, b_);
  // The latest import of a file counts, by its whole path or its name.
  EXPECT_EQ(matching::FindStoredImport(*database_, folder_ + "/a.fin")->id, again);
  EXPECT_EQ(matching::FindStoredImport(*database_, "a.fin")->id, again);
  EXPECT_EQ(matching::FindStoredImport(*database_, "c.fin")->fileName, folder_ + "/c.fin");
  // A name no import has, a name with a quote and SQL-like text, and an empty name all find
  // nothing.
  EXPECT_FALSE(matching::FindStoredImport(*database_, "x.fin"));
  EXPECT_FALSE(matching::FindStoredImport(*database_, "' OR 1=1 --"));
  EXPECT_FALSE(matching::FindStoredImport(*database_, ""));
}

}  // namespace
