// The message tree as rows of the four tree tables and back: parsed messages
// of the shipped rule base go to rows and come back with the same items,
// lines and attributes, in the message's order or in the order the tables are
// read in.
#include "db/TreeRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "rules/GeneralTools.h"

namespace {

using db::TreeOrder;
using db::TreeRows;

// What the rows keep of a tree, as text.
void Dump(const ItemRange& items, std::string& out) {
  for (const MessageItem item : items) {
    if (const auto field = item.AsField()) {
      out += "F " + std::string(field->tag()) + "|" + std::string(field->qualifier()) + "|" +
             std::to_string(field->level()) + "|" + std::to_string(field->fieldLine()) + "|" +
             field->shortDescription().str() + "|" + field->longDescription().str() + "\n";
      for (const FieldLine line : field->lines()) {
        out += " L " + std::to_string(line.lineNumber()) + "|" + std::string(line.value()) + "\n";
        for (const LineAttribute a : line.attributes()) {
          out += "  A " + std::string(a.value()) + "|" + a.description().str() + "|" + std::to_string(a.dataType()) +
                 "|" + std::to_string(a.number()) + "|" + std::to_string(a.messageLine()) + "|" + a.refKey().str() +
                 "\n";
        }
      }
    } else {
      const auto sequence = item.AsSequence();
      out += "S " + std::string(sequence->name()) + "|" + std::string(sequence->tag()) + "|" +
             std::to_string(sequence->level()) + "|" + sequence->shortDescription().str() + "\n";
      Dump(sequence->children(), out);
      out += "E\n";
    }
  }
}

std::string Dump(const SwiftParsedMessage& m) {
  std::string out;
  Dump(m.items(), out);
  return out;
}

class TreeRowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    parsertest::UseRules();
    const std::string path = testenv::MakeFolder("in") + "/tree.fin";
    testenv::WriteFile(path, parsertest::Message("540", parsertest::kMT540) +
                                 parsertest::Message("103", parsertest::kMT103) +
                                 parsertest::Message("101", parsertest::kMT101));
    SwiftParser parser;
    import_ = new SwiftImport();
    parser.ParseFile(*import_, path);
  }
  static void TearDownTestSuite() {
    delete import_;
    import_ = nullptr;
  }
  static const SwiftParsedMessage& Parsed(std::size_t i) { return import_->messages.at(i); }

  static SwiftParsedMessage Rebuilt(const TreeRows& rows, TreeOrder order) {
    SwiftParsedMessage m;
    db::AddTreeFromRows(rows, order, m);
    return m;
  }

  static SwiftImport* import_;
};
SwiftImport* TreeRowsTest::import_ = nullptr;

TEST_F(TreeRowsTest, ParsedMessagesComeBackFromTheirRows) {
  ASSERT_EQ(import_->messages.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const SwiftParsedMessage& parsed = Parsed(i);
    SCOPED_TRACE(parsed.messageType);
    ASSERT_EQ(parsed.loadError, 0) << parsed.errorText;
    TreeRows rows;
    db::AppendTreeRows(parsed, rows);
    EXPECT_EQ(parsertest::Tree(Rebuilt(rows, TreeOrder::kById).items()), parsertest::Tree(parsed.items()));
    EXPECT_EQ(Dump(Rebuilt(rows, TreeOrder::kById)), Dump(parsed));
    // However the rows come back from the database.
    std::mt19937 shuffle(7);
    std::shuffle(rows.sequences.begin(), rows.sequences.end(), shuffle);
    std::shuffle(rows.fields.begin(), rows.fields.end(), shuffle);
    std::shuffle(rows.lines.begin(), rows.lines.end(), shuffle);
    std::shuffle(rows.attributes.begin(), rows.attributes.end(), shuffle);
    EXPECT_EQ(Dump(Rebuilt(rows, TreeOrder::kById)), Dump(parsed));
  }
}

// Read table by table, top-level sequences come before top-level fields and
// a sequence's fields before its sub-sequences.
TEST_F(TreeRowsTest, TableOrderPutsSequencesFirstAtTheTopAndLastWithin) {
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {0, "GENL(16R 20C 23G 98C 16S) TRADDET(16R 98A 98A 35B 16S) FIAC(16R 36B 97A 16S) "
          "SETDET(16R 22F 16S SETPRTY(16R 95P 16S) SETPRTY(16R 95P 16S))"},
      {1, "20 23B 32A 33B 50K 52A 59 70 71A"},
      {2, "21(21 32B 59 71A) 21(21 23E 32B 59 71A) 20 28D 50H 30"},
  };
  for (const auto& [index, tree] : cases) {
    TreeRows rows;
    db::AppendTreeRows(Parsed(index), rows);
    EXPECT_EQ(parsertest::Tree(Rebuilt(rows, TreeOrder::kByTable).items()), tree);
  }
}

TEST_F(TreeRowsTest, RowsLinkToTheirParentsWithIdsThatSortInCreationOrder) {
  const SwiftParsedMessage& mt540 = Parsed(0);
  TreeRows rows;
  db::AppendTreeRows(mt540, rows);
  ASSERT_EQ(rows.sequences.size(), 6u);
  ASSERT_EQ(rows.fields.size(), 23u);

  // GENL at the top; its second field is 20C::SEME.
  const db::SequenceRow& genl = rows.sequences[0];
  EXPECT_EQ(genl.SEQMSGId, mt540.messageId.Text());
  EXPECT_EQ(genl.SEQParentId, "");
  EXPECT_EQ(genl.SEQName, "GENL");
  EXPECT_EQ(genl.SEQKey, "16R");
  EXPECT_EQ(genl.SEQLevel, 1);
  const db::FieldRow& seme = rows.fields[1];
  EXPECT_EQ(seme.FLDSEQId, genl.SEQId);
  EXPECT_EQ(seme.FLDMSGId, mt540.messageId.Text());
  EXPECT_EQ(seme.FLDTag, "20C");
  EXPECT_EQ(seme.FLDQualifier, "SEME");
  EXPECT_EQ(seme.FLDShortDesc, "Sender s Message Reference");
  // The sub-sequences of SETDET name it as their parent.
  EXPECT_EQ(rows.sequences[4].SEQName, "SETPRTY");
  EXPECT_EQ(rows.sequences[4].SEQParentId, rows.sequences[3].SEQId);
  EXPECT_EQ(rows.sequences[4].SEQLevel, 2);
  // Lines and attributes of 20C::SEME.
  const auto line = std::find_if(rows.lines.begin(), rows.lines.end(),
                                 [&](const db::LineRow& l) { return l.LINFLDId == seme.FLDId; });
  ASSERT_NE(line, rows.lines.end());
  EXPECT_EQ(line->LINSeqnum, 1);
  EXPECT_EQ(line->LINValue, ":SEME//SEME000000000002");
  std::vector<std::string> values;
  for (const db::AttributeRow& a : rows.attributes) {
    if (a.ATRLINId != line->LINId) continue;
    values.push_back(a.ATRValue);
    EXPECT_EQ(a.ATRFromMsgLine, 2);
    EXPECT_EQ(generaltools::DataTypeCode(a.ATRType), 0);
  }
  EXPECT_FALSE(values.empty());
  EXPECT_NE(std::find(values.begin(), values.end(), "SEME000000000002"), values.end());

  // Every id is new, all have one length, and as texts they sort in the order
  // they were made (items depth first, lines and attributes after their field).
  std::vector<std::string> ids;
  for (const auto& r : rows.sequences) ids.push_back(r.SEQId);
  for (const auto& r : rows.fields) ids.push_back(r.FLDId);
  for (const auto& r : rows.lines) ids.push_back(r.LINId);
  for (const auto& r : rows.attributes) ids.push_back(r.ATRId);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  for (const std::string& id : ids) EXPECT_EQ(id.size(), ids[0].size());
  EXPECT_LE(ids[0].size(), 64u);
  EXPECT_TRUE(std::is_sorted(rows.sequences.begin(), rows.sequences.end(),
                             [](const auto& a, const auto& b) { return a.SEQId < b.SEQId; }));
  EXPECT_TRUE(std::is_sorted(rows.fields.begin(), rows.fields.end(),
                             [](const auto& a, const auto& b) { return a.FLDId < b.FLDId; }));
  EXPECT_TRUE(std::is_sorted(rows.attributes.begin(), rows.attributes.end(),
                             [](const auto& a, const auto& b) { return a.ATRId < b.ATRId; }));
  // SETDET, its 16R and 22F, then SETPRTY, then the 16R of SETPRTY.
  EXPECT_LT(rows.sequences[3].SEQId, rows.fields[14].FLDId);
  EXPECT_LT(rows.fields[15].FLDId, rows.sequences[4].SEQId);
  EXPECT_LT(rows.sequences[4].SEQId, rows.fields[16].FLDId);
  EXPECT_EQ(rows.fields[16].FLDSEQId, rows.sequences[4].SEQId);

  // A second message's ids differ from the first one's.
  TreeRows again;
  db::AppendTreeRows(mt540, again);
  EXPECT_NE(again.sequences[0].SEQId, genl.SEQId);
}

TEST_F(TreeRowsTest, RowsOutsideTheTreeAreLeftOutAndEndlessNestingIsRefused) {
  TreeRows rows;
  db::AppendTreeRows(Parsed(1), rows);  // MT103: fields only
  const std::string before = Dump(Rebuilt(rows, TreeOrder::kById));
  db::FieldRow stray;
  stray.FLDId = "0";
  stray.FLDSEQId = "no such sequence";
  stray.FLDTag = "99";
  rows.fields.push_back(stray);
  db::LineRow strayLine;
  strayLine.LINId = "1";
  strayLine.LINFLDId = "no such field";
  rows.lines.push_back(strayLine);
  EXPECT_EQ(Dump(Rebuilt(rows, TreeOrder::kById)), before);

  // A chain of 101 nested sequences.
  TreeRows deep;
  for (int i = 0; i <= 101; ++i) {
    db::SequenceRow& s = deep.sequences.emplace_back();
    s.SEQId = "S" + std::to_string(1000 + i);
    s.SEQParentId = i == 0 ? "" : "S" + std::to_string(1000 + i - 1);
    s.SEQName = "X";
  }
  EXPECT_THROW(Rebuilt(deep, TreeOrder::kByTable), SException);
  deep.sequences.resize(50);
  EXPECT_NO_THROW(Rebuilt(deep, TreeOrder::kByTable));
}

}  // namespace
