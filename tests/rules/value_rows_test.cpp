/*
 * Tests AppendValueRows, which walks a SwiftParsedMessage and adds one ValueRow per attribute to
 * the end of a vector the caller passes. Each row carries the message id and type, the field's
 * tag, qualifier and source line, the line and attribute numbers, a type name taken from the
 * attribute's data type, and a sequence key and number for each level. Field and Sequence build
 * the draft items. Position prints a row as its value followed by only the levels that hold a key
 * or number, so each expected string shows where the row sits.
 */
#include "model/ValueRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/SwiftParsedMessage.h"

namespace gt = generaltools;

namespace {

// A field with one line per entry of values; each value becomes an attribute
// numbered from 1.
FieldDraft Field(const std::string& tag, const std::vector<std::vector<std::string>>& lines, int fieldLine) {
  FieldDraft field;
  field.tag = tag;
  field.fieldLine = fieldLine;
  for (const auto& values : lines) {
    LineDraft& line = field.lines.emplace_back();
    int number = 0;
    for (const auto& value : values) {
      AttributeDraft& attribute = line.attributes.emplace_back();
      attribute.value = value;
      attribute.number = ++number;
    }
  }
  return field;
}

SequenceDraft Sequence(const std::string& name, int level) {
  SequenceDraft sequence;
  sequence.name = name;
  sequence.level = level;
  return sequence;
}

// "value: key1/n1 key2/n2 ..." over the levels that are set.
std::string Position(const gt::ValueRow& row) {
  std::string text = row.VALValue + ":";
  for (int i = 0; i < gt::kValueRowLevels; ++i) {
    // A level counts as unset only when both its key and its number are empty or zero.
    if (row.VALSeqKeyLevel[i].empty() && row.VALSeqId[i] == 0) continue;
    text += " L" + std::to_string(i + 1) + "=" + row.VALSeqKeyLevel[i] + "/" + std::to_string(row.VALSeqId[i]);
  }
  return text;
}

std::vector<std::string> Positions(const std::vector<gt::ValueRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(Position(row));
  return out;
}

}  // namespace

TEST(ValueRowsTest, TopLevelFieldsCarryLevelOneNumberOneAndNoKeys) {
  SwiftParsedMessage message;
  message.messageType = "MT940";
  FieldDraft f20 = Field("20", {{"REF1"}}, 1);
  f20.qualifier = "";
  FieldDraft f61 = Field("61", {{"0912310", "C", "100.5"}, {}, {"SUPPL"}}, 2);
  f61.qualifier = "QUAL";
  // Data type 3 shows as "Date" and 9 as "Undef"; an attribute whose type is left unset shows as
  // "String".
  f61.lines[0].attributes[1].dataType = 3;
  f61.lines[0].attributes[1].description = "Mark";
  f61.lines[0].attributes[2].dataType = 9;
  // Replaces the number Field gave; VALAttrNumber takes the stored 7 as it is.
  f61.lines[0].attributes[2].number = 7;
  message.AddItem(f20);
  message.AddItem(f61);

  std::vector<gt::ValueRow> rows;
  gt::AppendValueRows(message, rows);

  EXPECT_EQ(Positions(rows), (std::vector<std::string>{"REF1: L1=/1", "0912310: L1=/1", "C: L1=/1", "100.5: L1=/1",
                                                       "SUPPL: L1=/1"}));
  ASSERT_EQ(rows.size(), 5u);
  std::set<std::string> ids;
  for (const auto& row : rows) {
    // Every row carries the message's id text and type and match type 0. VALId differs on each row
    // and is never empty.
    EXPECT_EQ(row.VALMSGId, message.messageId.Text());
    EXPECT_EQ(row.VALMsgType, "MT940");
    EXPECT_EQ(row.VALMatchType, 0);
    ids.insert(row.VALId);
  }
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_FALSE(ids.count(""));

  const gt::ValueRow& mark = rows[2];
  EXPECT_EQ(mark.VALTag, "61");
  EXPECT_EQ(mark.VALQualifier, "QUAL");
  EXPECT_EQ(mark.VALLineNumber, 1);
  EXPECT_EQ(mark.VALAttrNumber, 2);
  EXPECT_EQ(mark.VALType, "Date");
  EXPECT_EQ(mark.VALDescription, "Mark");
  // VALFromMsgLine is the field's fieldLine, here 2.
  EXPECT_EQ(mark.VALFromMsgLine, 2);
  EXPECT_EQ(rows[3].VALType, "Undef");
  EXPECT_EQ(rows[3].VALAttrNumber, 7);
  EXPECT_EQ(rows[0].VALType, "String");
  // The line's position within the field, also after a line without values.
  EXPECT_EQ(rows[4].VALLineNumber, 3);
}

TEST(ValueRowsTest, SequenceNumbering) {
  SwiftParsedMessage message;
  message.AddItem(Field("20", {{"before"}}, 1));  // before any sequence
  const std::uint32_t genl = message.AddItem(Sequence("GENL", 1));
  message.AddChild(genl, Field("20C", {{"g1"}}, 2));
  const std::uint32_t link = message.AddChild(genl, Sequence("LINK", 2));
  message.AddChild(link, Field("20C", {{"k1"}}, 3));
  const std::uint32_t deep = message.AddChild(link, Sequence("DEEP", 3));
  message.AddChild(deep, Field("70E", {{"d1"}}, 4));
  message.AddChild(link, Field("22F", {{"k2"}}, 5));
  message.AddChild(genl, Field("98A", {{"g2"}}, 6));
  // Its rows put ODD in the L5 slot and leave L2 to L4 unset.
  const std::uint32_t odd = message.AddChild(genl, Sequence("ODD", 9));  // level beyond 5
  message.AddChild(odd, Field("99A", {{"o1"}}, 7));
  const std::uint32_t tradde = message.AddItem(Sequence("TRADDET", 1));
  message.AddChild(tradde, Field("98A", {{"t1"}}, 8));
  message.AddItem(Field("16S", {{"after"}}, 9));

  std::vector<gt::ValueRow> rows;
  gt::AppendValueRows(message, rows);

  // Nested rows repeat the keys and numbers of every enclosing sequence. A top-level field after a
  // level-1 sequence keeps that sequence's key but gets a new number, as "after" shows.
  EXPECT_EQ(Positions(rows), (std::vector<std::string>{
                                 "before: L1=/1",
                                 "g1: L1=GENL/1",
                                 "k1: L1=GENL/1 L2=LINK/3",  // counter 2 after GENL took 1
                                 "d1: L1=GENL/1 L2=LINK/3 L3=DEEP/5",
                                 "k2: L1=GENL/1 L2=LINK/3",
                                 "g2: L1=GENL/1",
                                 "o1: L1=GENL/1 L5=ODD/7",
                                 "t1: L1=TRADDET/8",
                                 "after: L1=TRADDET/9",
                             }));
}

TEST(ValueRowsTest, RowsAreAppendedAndFieldsWithoutAttributesGiveNone) {
  SwiftParsedMessage message;
  message.AddItem(Field("20", {{}}, 1));
  message.AddItem(Sequence("EMPTY", 1));
  // The vector starts with one default row, to show that rows are appended and not replaced. A
  // field whose only line is empty, and a sequence, add no rows.
  std::vector<gt::ValueRow> rows(1);
  gt::AppendValueRows(message, rows);
  EXPECT_EQ(rows.size(), 1u);

  message.AddItem(Field("21", {{"x"}}, 2));
  // The whole message is walked again. Only field 21 has an attribute, and it keeps the key of the
  // level-1 sequence before it.
  gt::AppendValueRows(message, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Position(rows[1]), "x: L1=EMPTY/2");
}
