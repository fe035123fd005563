/*
 * Exercises SwiftParsedMessage's item tree: drafts of fields, sequences, lines and attributes are
 * added by index and read back through light views such as MessageItem, FieldItem and
 * LineAttribute. Describe walks those views into one string, so whole trees compare against
 * kSampleTree. Change adds one record at each level, so copies, assignments, frozen trees and
 * moved messages can be shown to change independently. Other tests cover how RecordError keeps the
 * current error, how block texts feed the header records and where values are stored, and how bad
 * indices throw without touching the tree. The rest covers how SwiftImport holds messages,
 * SharedText interning and record sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/SException.h"
#include "base/SharedText.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"

// Vectors of messages relocate by moving; frozen records are copied as bytes.
static_assert(std::is_nothrow_move_constructible_v<SwiftParsedMessage>);
static_assert(std::is_nothrow_move_constructible_v<ObjectId>);
static_assert(std::is_trivially_copyable_v<tree::ItemRecord>);
static_assert(std::is_trivially_copyable_v<tree::LineRecord>);
static_assert(std::is_trivially_copyable_v<tree::AttributeRecord>);

namespace {

// A field of the tag with the lines, every other value empty.
FieldDraft Field(std::string tag, std::vector<LineDraft> lines = {}) {
  FieldDraft draft;
  draft.tag = std::move(tag);
  draft.lines = std::move(lines);
  return draft;
}

// A top-level field, then GENL holding a qualified field and a LINK
// sub-sequence with a two-line field whose attributes have gaps in their
// numbers.
SwiftParsedMessage SampleMessage() {
  SwiftParsedMessage message;
  message.messageType = "MT515";
  message.number = 1;
  // FieldDraft's trailing numbers are level, field line and qualifier sequence, which kSampleTree
  // shows as L0 @1 #0 for this field; each line draft is a value and its attribute drafts.
  message.AddItem(FieldDraft{"20", "", "Reference", {{"REF1", {}}}, "Sender's Reference", "T1", 0, 1, 0});
  // SequenceDraft takes a name, two descriptions and children, then its tag, tag number and level,
  // so GENL reads as 16R[T2] L1 and LINK as 16R[T4] L2.
  message.AddItem(SequenceDraft{
      "GENL",
      "General Information",
      "General Information long",
      {FieldDraft{"98A",
                  "PREP",
                  "Preparation Date",
                  {{":PREP//20211231", {{"20211231", "Date", 3, "MT515/SR21/12/98A/1/2", 2}}}},
                  "",
                  "T3",
                  1,
                  3,
                  1},
       SequenceDraft{"LINK",
                     "Linkages",
                     "",
                     {FieldDraft{"70E",
                                 "",
                                 "Narrative",
                                 {{"LINE ONE", {{"LINE", "Word", 0, "", 1}, {"ONE", "Word", 0, "", 2}}},
                                  {"LINE TWO", {{"TWO", "Word", 0, "K", 5}}}},
                                 "",
                                 "T5",
                                 2,
                                 4,
                                 0}},
                     "16R",
                     "T4",
                     2}},
      "16R",
      "T2",
      1});
  return message;
}

// Everything a reader sees of an item tree, in order.
void Describe(const ItemRange& items, std::string& out) {
  // Writes each item as (tag[tagNo] Llevel short/long, then either a sequence's name, child count
  // and children described recursively, or a field's qualifier, @field line, #qualifier sequence
  // and its numbered lines with their attributes. It also checks that AsField and AsSequence each
  // hold a value exactly when isField says so.
  for (const MessageItem item : items) {
    EXPECT_EQ(item.AsField().has_value(), item.isField());
    EXPECT_EQ(item.AsSequence().has_value(), !item.isField());
    out += "(";
    out += item.tag();
    out += "[";
    out += item.tagNo();
    out += "] L" + std::to_string(item.level()) + " " + item.shortDescription().str() + "/" +
           item.longDescription().str();
    if (const auto sequence = item.AsSequence()) {
      out += " seq ";
      out += sequence->name();
      out += " " + std::to_string(sequence->children().size()) + ":";
      Describe(sequence->children(), out);
    } else {
      const FieldItem field = *item.AsField();
      out += " fld ";
      out += field.qualifier();
      out += " @" + std::to_string(field.fieldLine()) + " #" + std::to_string(field.qualifierSeq());
      for (const FieldLine line : field.lines()) {
        out += " [" + std::to_string(line.lineNumber()) + " ";
        out += line.value();
        for (const LineAttribute a : line.attributes()) {
          out += " {";
          out += a.value();
          // An attribute prints as value|description|refKey|dataType|number|messageLine. The last
          // number is the field line of its field, 3 for 98A and 4 for both lines of 70E, though
          // the attribute drafts never give it.
          out += "|" + a.description().str() + "|" + a.refKey().str() + "|" + std::to_string(a.dataType()) + "|" +
                 std::to_string(a.number()) + "|" + std::to_string(a.messageLine()) + "}";
        }
        out += "]";
      }
    }
    out += ")";
  }
}

std::string Describe(const SwiftParsedMessage& message) {
  // The top-level count comes first, so an empty message reads as 0:.
  std::string out = std::to_string(message.items().size()) + ":";
  Describe(message.items(), out);
  return out;
}

// An empty qualifier leaves two spaces after fld, and line numbers restart at 1 in each field.
const std::string kSampleTree =
    "2:(20[T1] L0 Reference/Sender's Reference fld  @1 #0 [1 REF1])"
    "(16R[T2] L1 General Information/General Information long seq GENL 2:"
    "(98A[T3] L1 Preparation Date/ fld PREP @3 #1 [1 :PREP//20211231 {20211231|Date|MT515/SR21/12/98A/1/2|3|2|3}])"
    "(16R[T4] L2 Linkages/ seq LINK 1:"
    "(70E[T5] L2 Narrative/ fld  @4 #0 [1 LINE ONE {LINE|Word||0|1|4} {ONE|Word||0|2|4}] [2 LINE TWO {TWO|Word|K|0|5|4}])))";

// GENL is the second top-level item of SampleMessage; index() is the record index the builders
// take.
std::uint32_t GenlIndex(const SwiftParsedMessage& message) { return message.items()[1].index(); }

// Adds at each level: a top-level field, a child of GENL and an attribute on
// the first line.
void Change(SwiftParsedMessage& message, const std::string& mark) {
  message.AddItem(Field("72", {{mark, {}}}));
  message.AddChild(GenlIndex(message), Field("16S", {{"GENL", {}}}));
  // The attribute goes on the first line of top-level field 20, with description Mark and the
  // numbers 0 and 9.
  message.AddAttribute(message.items().front().AsField()->lines()[0].index(), mark, SharedText("Mark"), SharedText(),
                       0, 9);
}

// The expected Describe text for the sample after Change with this mark, built from a fresh sample
// so separately changed copies can be compared with it.
std::string Changed(const std::string& mark) {
  SwiftParsedMessage message = SampleMessage();
  Change(message, mark);
  return Describe(message);
}

}  // namespace

TEST(MessageModelTest, DraftsReadBackThroughTheViews) {
  SwiftParsedMessage message = SampleMessage();
  EXPECT_EQ(Describe(message), kSampleTree);

  // Indices returned by the builders name the items added.
  const std::uint32_t genl = GenlIndex(message);
  EXPECT_EQ(message.Item(genl).AsSequence()->name(), "GENL");
  // AddChild appends at the end of GENL's children, making three: 98A, LINK and the new 16S.
  const std::uint32_t closing = message.AddChild(genl, Field("16S", {{"GENL", {}}}));
  const SequenceItem sequence(&message, genl);
  ASSERT_EQ(sequence.children().size(), 3u);
  EXPECT_EQ(sequence.children().back().index(), closing);
  EXPECT_EQ(sequence.children().back().tag(), "16S");
  SequenceDraft emptySequence;
  emptySequence.name = "EMPTY";
  // An empty SequenceDraft added at top level reads back with no children.
  const std::uint32_t top = message.AddItem(emptySequence);
  EXPECT_EQ(message.items().back().index(), top);
  EXPECT_TRUE(message.items().back().AsSequence()->children().empty());

  // Ranges: positions and ends agree with the walk.
  const FieldItem narrative = *sequence.children()[1].AsSequence()->children().front().AsField();
  EXPECT_EQ(narrative.lines().back().value(), "LINE TWO");
  EXPECT_EQ(narrative.lines().front().attributes().back().value(), "ONE");
  EXPECT_EQ(narrative.lines()[0].attributes()[1].number(), 2);

  // Empty texts and lines read as empty.
  const std::uint32_t bare = message.AddItem(Field("77E"));
  const FieldItem empty(&message, bare);
  EXPECT_TRUE(empty.lines().empty());
  EXPECT_EQ(empty.qualifier(), "");
  EXPECT_TRUE(empty.shortDescription().empty());
  // A line whose value is empty still keeps its attribute.
  const std::uint32_t blank = message.AddItem(Field("79", {{"", {{"", "Empty", 0, "", 0}}}}));
  EXPECT_EQ(FieldItem(&message, blank).lines()[0].value(), "");
  EXPECT_EQ(FieldItem(&message, blank).lines()[0].attributes()[0].description(), "Empty");

  SwiftParsedMessage fresh;
  EXPECT_TRUE(fresh.items().empty());
  EXPECT_EQ(fresh.ItemRecordCount(), 0u);
  EXPECT_EQ(Describe(fresh), "0:");
}

TEST(MessageModelTest, RecordErrorSetsTheCurrentError) {
  struct Step {
    int severity;
    const char* text;
    int loadErrorAfter;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // loadError becomes 1 for an error and 2 for a warning. Once an error is recorded a later
  // warning leaves loadError at 1, yet in every case the error text, source, line and position
  // follow the latest record, as the error then warning case shows with W1.
  const std::vector<Case> cases = {
      {"one error", {{1, "E1", 1}}},
      {"one warning", {{2, "W1", 2}}},
      {"warning then error", {{2, "W1", 2}, {1, "E1", 1}}},
      {"error then warning stays rejected", {{1, "E1", 1}, {2, "W1", 1}}},
      {"two warnings", {{2, "W1", 2}, {2, "W2", 2}}},
  };
  for (const Case& c : cases) {
    SwiftParsedMessage message;
    int line = 0;
    for (const Step& step : c.steps) {
      ++line;
      MessageError error;
      error.source = std::string("src ") + step.text;
      error.severity = step.severity;
      error.line = line;
      error.text = step.text;
      error.position = "(Line " + std::to_string(line) + ", Message 1). [FSM: Id=4, Status=2]";
      error.expected = "T" + std::to_string(line);
      message.RecordError(error);
      EXPECT_EQ(message.loadError, step.loadErrorAfter) << c.name;
      EXPECT_EQ(message.errorText, step.text) << c.name;
      EXPECT_EQ(message.errorSource, error.source) << c.name;
      EXPECT_EQ(message.errorLine, line) << c.name;
      EXPECT_EQ(message.errorPosition, error.position) << c.name;
    }
    // Every record is also kept in errors, in the order given.
    ASSERT_EQ(message.errors.size(), c.steps.size()) << c.name;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(message.errors[i].text, c.steps[i].text);
      EXPECT_EQ(message.errors[i].severity, c.steps[i].severity);
      EXPECT_EQ(message.errors[i].expected, "T" + std::to_string(i + 1));
    }
  }
}

TEST(MessageModelTest, CopiesReadTheSameAndChangeIndependently) {
  auto source = std::make_unique<SwiftParsedMessage>(SampleMessage());
  source->RecordError({"src", 2, 3, "W", "pos", "T"});
  // A copy carries the same messageId, errors and tree.
  SwiftParsedMessage copy = *source;
  EXPECT_EQ(copy.messageId, source->messageId);
  EXPECT_EQ(copy.messageType, "MT515");
  EXPECT_EQ(copy.errors.size(), 1u);
  EXPECT_EQ(Describe(copy), kSampleTree);

  // Each side then takes its own Change, and neither shows the other's mark.
  Change(copy, "COPY");
  EXPECT_EQ(Describe(copy), Changed("COPY"));
  EXPECT_EQ(Describe(*source), kSampleTree);
  Change(*source, "SOURCE");
  EXPECT_EQ(Describe(*source), Changed("SOURCE"));
  EXPECT_EQ(Describe(copy), Changed("COPY"));

  // Assignment replaces the whole tree; the source may go first.
  SwiftParsedMessage assigned = SampleMessage();
  Change(assigned, "OLD");
  // assigned drops its own changed tree for copy's, and keeps reading it after source, which copy
  // was made from, is destroyed.
  assigned = copy;
  source.reset();
  EXPECT_EQ(Describe(assigned), Changed("COPY"));
  assigned = SwiftParsedMessage();
  EXPECT_EQ(Describe(assigned), "0:");
  EXPECT_EQ(Describe(copy), Changed("COPY"));
}

TEST(MessageModelTest, FrozenMessagesReadTheSameAndThawToChange) {
  SwiftParsedMessage message = SampleMessage();
  // Freeze hands back the buffers the tree was built in, already emptied, while the message keeps
  // reading its packed tree; a second Freeze with no new records returns null.
  std::unique_ptr<tree::TreeBuffers> buffers = message.Freeze();
  ASSERT_NE(buffers, nullptr);
  EXPECT_TRUE(buffers->items.empty());
  EXPECT_TRUE(buffers->values.empty());
  EXPECT_EQ(message.Freeze(), nullptr);  // nothing left to pack
  EXPECT_EQ(Describe(message), kSampleTree);

  // The emptied buffers serve the next message; the frozen one is untouched.
  SwiftParsedMessage next;
  next.UseBuffers(std::move(buffers));
  // Fifty fields with 40-byte values fill the reused buffers without disturbing the frozen
  // message.
  for (int i = 0; i < 50; ++i) next.AddItem(Field("20", {{std::string(40, 'N'), {{"N", "n", 0, "", 1}}}}));
  EXPECT_EQ(Describe(message), kSampleTree);

  const SwiftParsedMessage frozenCopy = message;
  EXPECT_EQ(Describe(frozenCopy), kSampleTree);
  // A frozen message still takes changes, and the copy made while it was frozen keeps the old
  // tree.
  Change(message, "AFTER");
  EXPECT_EQ(Describe(message), Changed("AFTER"));
  EXPECT_EQ(Describe(frozenCopy), kSampleTree);

  // Frozen again and moved: still the same tree.
  ASSERT_NE(message.Freeze(), nullptr);
  // Change added new records, so the Freeze above had something to pack; the moved-to message
  // reads the same tree.
  const SwiftParsedMessage moved = std::move(message);
  EXPECT_EQ(Describe(moved), Changed("AFTER"));

  // Clearing a frozen tree leaves the copies reading theirs.
  SwiftParsedMessage cleared = frozenCopy;
  // ClearTree empties only this copy, which takes new items afterwards.
  cleared.ClearTree();
  EXPECT_EQ(Describe(cleared), "0:");
  EXPECT_EQ(Describe(frozenCopy), kSampleTree);
  cleared.AddItem(Field("20", {{"NEW", {}}}));
  EXPECT_EQ(cleared.items().size(), 1u);
  EXPECT_EQ(Describe(frozenCopy), kSampleTree);
}

TEST(MessageModelTest, BlockTextsHeaderRecordsAndValues) {
  const std::string text = "{4:\r\n:20:REF\r\n:70:LINE ONE\r\nLINE TWO\r\n-}";
  SwiftParsedMessage message;
  // The five texts are the basic header, application header, user header, text block and trailer,
  // and the header records below are read from them.
  message.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I103BANKDEFFXXXXN}", "{3:{108:MUR}}", text,
                        "{5:{CHK:123456789ABC}}");
  EXPECT_EQ(message.BasicHeaderText(), "{1:F01BANKBEBBAXXX0000000000}");
  EXPECT_EQ(message.ApplicationHeaderText(), "{2:I103BANKDEFFXXXXN}");
  EXPECT_EQ(message.UserHeaderText(), "{3:{108:MUR}}");
  EXPECT_EQ(message.TextBlockText(), text);
  EXPECT_EQ(message.TrailerText(), "{5:{CHK:123456789ABC}}");
  EXPECT_EQ(message.BasicHeader().ltAddress, "BANKBEBBAXXX");
  EXPECT_EQ(message.ApplicationHeader().messageType, "103");
  EXPECT_EQ(message.ApplicationHeader().receiversAddress, "BANKDEFFXXXX");
  EXPECT_EQ(message.UserHeader().messageUserReference, "MUR");
  EXPECT_EQ(message.Trailer().chk, "123456789ABC");

  // Pieces of the text block are read in place; other values are kept by the
  // message, whatever becomes of their source.
  const std::string_view block = message.TextBlockText();
  // True when a view points inside the stored text block rather than at a copy.
  const auto inBlock = [block](std::string_view v) {
    return v.data() >= block.data() && v.data() + v.size() <= block.data() + block.size();
  };
  const std::string_view ref = block.substr(block.find("REF"), 3);
  std::string outside = "OUTSIDE";
  std::string qualifier = "QUAL";
  const std::vector<std::string_view> values = {ref, outside};
  // NewField is given a qualifier and two line values, and Attach links the new field into the
  // tree.
  const std::uint32_t field = message.NewField(qualifier, 2, values);
  message.Attach(field);
  message.AddAttribute(FieldItem(&message, field).lines()[0].index(), block.substr(block.find("REF"), 2), 0, 0, 1);
  message.AddAttribute(FieldItem(&message, field).lines()[1].index(), std::string("TEMP"), 0, 0, 2);
  // The sources change after the calls: a value lying in the text block is read in place, while
  // the others were copied, as check shows.
  outside.assign("CHANGED");
  qualifier.assign("GONE");
  message.AddItem(Field("70", {{"LINE ONE", {}}, {"LINE TWO", {}}}));

  // Checks both kinds of value: REF and RE point into the block, and OUTSIDE and QUAL survive
  // their sources being changed.
  const auto check = [&](const SwiftParsedMessage& m, const char* when) {
    const FieldItem f(&m, field);
    EXPECT_EQ(f.qualifier(), "QUAL") << when;
    EXPECT_EQ(f.lines()[0].value(), "REF") << when;
    EXPECT_TRUE(inBlock(f.lines()[0].value())) << when;
    EXPECT_EQ(f.lines()[0].attributes()[0].value(), "RE") << when;
    EXPECT_TRUE(inBlock(f.lines()[0].attributes()[0].value())) << when;
    EXPECT_EQ(f.lines()[1].value(), "OUTSIDE") << when;
    EXPECT_FALSE(inBlock(f.lines()[1].value())) << when;
    EXPECT_EQ(f.lines()[1].attributes()[0].value(), "TEMP") << when;
    EXPECT_EQ(m.items().back().AsField()->lines()[1].value(), "LINE TWO") << when;
  };
  check(message, "building");
  // A frozen copy must read the same values.
  SwiftParsedMessage frozen = message;
  frozen.Freeze();
  check(frozen, "frozen");

  // A value read from the store can be given again, also when the store grows
  // meanwhile.
  SwiftParsedMessage store;
  // A 1000-byte value is read back out of the store and given to NewField of the same message; the
  // field still reads the full value after the store grew.
  store.AddItem(Field("70", {{std::string(1000, 'V'), {}}}));
  const std::string_view stored = store.items().front().AsField()->lines()[0].value();
  const std::vector<std::string_view> again = {stored};
  const std::uint32_t reused = store.NewField(std::string("QUAL"), 5, again);
  store.Attach(reused);
  EXPECT_EQ(FieldItem(&store, reused).lines()[0].value(), std::string(1000, 'V'));
  EXPECT_EQ(FieldItem(&store, reused).qualifier(), "QUAL");

  // Changing a block drops the tree (its values may lie in the old texts); a
  // copy made before keeps its texts and tree.
  const SwiftParsedMessage before = message;
  // Replacing one block drops the whole tree but keeps the other texts; the copy taken before
  // keeps its trailer and passes check.
  message.SetBlockText(SwiftParsedMessage::kTrailer, "{5:{CHK:CBA987654321}}");
  EXPECT_TRUE(message.items().empty());
  EXPECT_EQ(message.Trailer().chk, "CBA987654321");
  EXPECT_EQ(message.TextBlockText(), text);
  EXPECT_EQ(message.BasicHeader().ltAddress, "BANKBEBBAXXX");
  EXPECT_EQ(before.Trailer().chk, "123456789ABC");
  check(before, "copy before the change");
  // Empty texts give empty header records and an empty tree.
  frozen.SetBlockTexts("", "", "", "", "");
  EXPECT_TRUE(frozen.items().empty());
  EXPECT_EQ(frozen.BasicHeader().ltAddress, "");
  EXPECT_EQ(frozen.Trailer().chk, "");
}

TEST(MessageModelTest, BadIndicesRaiseAndLeaveTheTreeAsItWas) {
  struct Case {
    const char* name;
    std::function<void(SwiftParsedMessage&, std::uint32_t field, std::uint32_t sequence)> call;
  };
  const std::vector<Case> cases = {
      {"Attach of an unknown item",
       [](SwiftParsedMessage& m, std::uint32_t, std::uint32_t) {
         m.Attach(static_cast<std::uint32_t>(m.ItemRecordCount()));
       }},
      {"Attach of an unknown item to a sequence",
       [](SwiftParsedMessage& m, std::uint32_t, std::uint32_t sequence) { m.Attach(sequence, tree::kNone); }},
      {"Attach to an unknown sequence",
       [](SwiftParsedMessage& m, std::uint32_t field, std::uint32_t) {
         m.Attach(static_cast<std::uint32_t>(m.ItemRecordCount()) + 3, field);
       }},
      {"Attach to a field",
       [](SwiftParsedMessage& m, std::uint32_t field, std::uint32_t) { m.Attach(field, m.NewField("", 9, {})); }},
      {"AddChild to a field",
       [](SwiftParsedMessage& m, std::uint32_t field, std::uint32_t) { m.AddChild(field, Field("16S")); }},
      {"AddChild to an unknown item",
       [](SwiftParsedMessage& m, std::uint32_t, std::uint32_t) { m.AddChild(tree::kNone, Field("16S")); }},
      {"AddAttribute on an unknown line",
       [](SwiftParsedMessage& m, std::uint32_t, std::uint32_t) { m.AddAttribute(1000, "X", 0, 0, 1); }},
  };
  // The cases run on a building and on a frozen message; each must throw SException and leave
  // Describe as kSampleTree, and afterwards the message still takes Change.
  for (const bool frozen : {false, true}) {
    SwiftParsedMessage message = SampleMessage();
    if (frozen) message.Freeze();
    const std::uint32_t field = message.items().front().index();
    const std::uint32_t sequence = GenlIndex(message);
    for (const Case& c : cases) {
      EXPECT_THROW(c.call(message, field, sequence), SException) << c.name << (frozen ? " (frozen)" : "");
      EXPECT_EQ(Describe(message), kSampleTree) << c.name << (frozen ? " (frozen)" : "");
    }
    // The message still takes items.
    Change(message, "OK");
    EXPECT_EQ(Describe(message), Changed("OK"));
  }
}

TEST(MessageModelTest, ImportAppendsCopiesOrMovesAndClearsMessages) {
  SwiftImport import;
  SwiftParsedMessage working = SampleMessage();
  import.AppendMessage(working);
  EXPECT_EQ(Describe(working), kSampleTree);  // the working copy is untouched
  // Clearing the working copy afterwards leaves the appended one intact.
  working.ClearTree();
  EXPECT_EQ(Describe(import.messages[0]), kSampleTree);

  SwiftParsedMessage moved = SampleMessage();
  moved.Freeze();
  const ObjectId movedId = moved.messageId;
  // AddMessage moves the message in and returns the stored one, which keeps its messageId and
  // frozen tree.
  SwiftParsedMessage& added = import.AddMessage(std::move(moved));
  EXPECT_EQ(added.messageId, movedId);
  EXPECT_EQ(Describe(added), kSampleTree);
  import.messageCount = 2;
  import.errorCount = 1;
  import.logLines.push_back("line");

  SwiftImport copy = import;
  import.ClearMessages();
  // ClearMessages empties messages only: the counts and log lines remain, and the copy taken
  // before keeps both messages.
  EXPECT_TRUE(import.messages.empty());
  EXPECT_EQ(import.messageCount, 2);
  EXPECT_EQ(import.errorCount, 1);
  EXPECT_EQ(import.logLines.size(), 1u);
  ASSERT_EQ(copy.messages.size(), 2u);
  EXPECT_EQ(Describe(copy.messages[0]), kSampleTree);
  EXPECT_EQ(Describe(copy.messages[1]), kSampleTree);

  import.AddMessage(SampleMessage());
  // Adding after the clear starts the list again at one message.
  EXPECT_EQ(import.messages.size(), 1u);
}

TEST(MessageModelTest, SharedTextInternsAndComparesByText) {
  const std::string owned = "Trade Date";
  SharedText a = owned;
  SharedText b = std::string_view("Trade Date");
  SharedText c = "Settlement Date";
  // Equal texts share one stored string, so both str() calls return the same address.
  EXPECT_EQ(&a.str(), &b.str());  // one copy
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a == "Trade Date");
  EXPECT_TRUE("Trade Date" == a);
  EXPECT_TRUE(a == owned);
  EXPECT_TRUE(owned == a);
  EXPECT_TRUE(a == std::string_view("Trade Date"));
  EXPECT_EQ(std::string_view(a), "Trade Date");

  SharedText empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.str(), "");
  // An empty string and a null pointer both give the empty text.
  EXPECT_TRUE(SharedText("") == empty);
  EXPECT_TRUE(SharedText(static_cast<const char*>(nullptr)) == empty);

  const std::string latin1("\xA7 a\0b", 5);
  // Bytes are kept as given, including a byte above 127 and an embedded zero, so size is 5.
  SharedText bytes = latin1;
  EXPECT_EQ(bytes.str(), latin1);
  EXPECT_EQ(bytes.size(), 5u);
}

TEST(MessageModelTest, RecordsStaySmall) {
  // Millions of items, lines and attributes are held at once.
  EXPECT_EQ(sizeof(ObjectId), 16u);
  EXPECT_EQ(sizeof(SharedText), sizeof(void*));
  EXPECT_LE(sizeof(tree::AttributeRecord), 24u);
  EXPECT_LE(sizeof(tree::LineRecord), 24u);
  EXPECT_LE(sizeof(tree::ItemRecord), 48u);
}
