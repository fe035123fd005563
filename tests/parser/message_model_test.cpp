#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/SException.h"
#include "parser/model/SharedText.h"
#include "parser/model/SwiftImport.h"
#include "parser/model/SwiftParsedMessage.h"

// Vectors of these relocate by moving, never by deep copies.
static_assert(std::is_nothrow_move_constructible_v<LineAttribute>);
static_assert(std::is_nothrow_move_constructible_v<FieldLine>);
static_assert(std::is_nothrow_move_constructible_v<SwiftParsedMessage>);
static_assert(std::is_nothrow_move_constructible_v<ObjectId>);

namespace {

// MT-like message: a top-level field, GENL with a field and a LINK
// sub-sequence holding a two-line field.
SwiftParsedMessage SampleMessage() {
  SwiftParsedMessage message;
  message.messageType = "MT515";
  message.number = 1;

  FieldItem top;
  top.tag = "20";
  top.lines.emplace_back().value = "REF";
  message.AddItem(top);

  SequenceItem& genl = message.AddItem(SequenceItem{});
  genl.name = "GENL";
  genl.level = 1;
  genl.shortDescription = "General Information";
  FieldItem& prep = genl.AddChild(FieldItem{});
  prep.tag = "98A";
  prep.qualifier = "PREP";
  prep.fieldLine = 3;
  FieldLine& line = prep.lines.emplace_back();
  line.value = ":PREP//20211231";
  line.lineNumber = 1;
  LineAttribute& date = line.attributes.emplace_back();
  date.value = "20211231";
  date.dataType = 3;
  date.description = "Date";

  SequenceItem& link = genl.AddChild(SequenceItem{});
  link.name = "LINK";
  link.level = 2;
  FieldItem& narrative = link.AddChild(FieldItem{});
  narrative.tag = "70E";
  for (const char* text : {"LINE ONE", "LINE TWO"}) {
    FieldLine& l = narrative.lines.emplace_back();
    l.value = text;
    l.attributes.emplace_back().value = text;
  }
  return message;
}

// An item's subtree as text: values, descriptions and ids.
void Describe(const ItemList& items, std::string& out);

void DescribeItem(const MessageItem& item, std::string& out) {
  out += "(" + item.itemId.Text() + " " + item.tag;
  if (const SequenceItem* sequence = item.AsSequence()) {
    out += " seq " + sequence->name + " " + sequence->shortDescription.str() + " " + std::to_string(sequence->level);
    Describe(sequence->children, out);
  } else {
    const FieldItem* field = item.AsField();
    out += " fld " + field->qualifier + " " + std::to_string(field->fieldLine);
    for (const FieldLine& line : field->lines) {
      out += " [" + line.lineId.Text() + " " + line.value;
      for (const LineAttribute& a : line.attributes) {
        out += " {" + a.attributeId.Text() + " " + a.value + " " + a.description.str() + " " +
               std::to_string(a.dataType) + "}";
      }
      out += "]";
    }
  }
  out += ")";
}

void Describe(const ItemList& items, std::string& out) {
  for (const auto& item : items) DescribeItem(*item, out);
}

std::string Describe(const SwiftParsedMessage& message) {
  std::string out = message.messageId.Text() + " " + message.messageType + " " + std::to_string(message.loadError) +
                    " " + message.errorText + " " + std::to_string(message.errors.size()) + ":";
  Describe(message.items, out);
  return out;
}

}  // namespace

TEST(MessageModelTest, NewObjectsGetNewIdsAndEmptyOwnerIds) {
  SwiftImport import;
  SwiftParsedMessage message;
  SequenceItem sequence;
  FieldItem field;
  FieldLine line;
  LineAttribute attribute;
  const std::vector<const ObjectId*> ids = {&import.importId, &message.messageId, &sequence.itemId,
                                            &field.itemId,    &line.lineId,       &attribute.attributeId};
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_FALSE(ids[i]->empty());
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(*ids[i] == *ids[j]) << i << " " << j;
  }
  for (const ObjectId* owner : {&message.importId, &sequence.messageId, &sequence.parentId, &field.messageId,
                                &field.parentId, &line.fieldId, &attribute.lineId}) {
    EXPECT_TRUE(owner->empty());
  }
  EXPECT_FALSE(sequence.isField);
  EXPECT_TRUE(field.isField);
  EXPECT_EQ(field.AsSequence(), nullptr);
  EXPECT_EQ(sequence.AsField(), nullptr);
  EXPECT_EQ(message.loadError, 0);
  EXPECT_TRUE(message.items.empty());
}

TEST(MessageModelTest, CopiesAreDeepAndIndependent) {
  auto source = std::make_unique<SwiftParsedMessage>(SampleMessage());
  const std::string before = Describe(*source);
  {
    SwiftParsedMessage copy = *source;
    EXPECT_EQ(Describe(copy), before);  // ids included
    EXPECT_NE(copy.items[1].get(), source->items[1].get());

    SequenceItem* genl = copy.items[1]->AsSequence();
    ASSERT_NE(genl, nullptr);
    SequenceItem* link = genl->children[1]->AsSequence();
    ASSERT_NE(link, nullptr);
    link->children[0]->AsField()->lines[1].attributes[0].value = "CHANGED";
    link->children.clear();
    genl->name = "OTHER";
    copy.items.clear();
  }  // the copy is destroyed here
  EXPECT_EQ(Describe(*source), before);

  SwiftParsedMessage assigned = SampleMessage();
  assigned = *source;
  EXPECT_EQ(Describe(assigned), before);
  source.reset();
  EXPECT_EQ(Describe(assigned), before);
}

TEST(MessageModelTest, CloneCopiesTheWholeSubtree) {
  SwiftParsedMessage message = SampleMessage();
  const MessageItem& genl = *message.items[1];
  std::string expected;
  DescribeItem(genl, expected);

  ItemList list;
  list.push_back(genl.Clone());
  ASSERT_NE(list[0]->AsSequence(), nullptr);
  EXPECT_NE(list[0]->AsSequence()->children[1].get(), genl.AsSequence()->children[1].get());
  std::string cloned;
  Describe(list, cloned);
  EXPECT_EQ(cloned, expected);

  ItemList assigned;
  assigned = list;
  list.clear();
  message.items.clear();
  std::string copied;
  Describe(assigned, copied);
  EXPECT_EQ(copied, expected);
}

TEST(MessageModelTest, AddingReturnsTheStoredItemAndRefusesNull) {
  SequenceItem sequence;
  FieldItem field;
  field.tag = "20C";
  FieldItem& added = sequence.AddChild(field);  // a copy, same id
  EXPECT_EQ(added.itemId, field.itemId);
  EXPECT_EQ(&added, sequence.children[0].get());
  MessageItem& owned = sequence.AddChild(std::make_unique<SequenceItem>());
  EXPECT_EQ(&owned, sequence.children[1].get());
  EXPECT_THROW(sequence.AddChild(std::unique_ptr<MessageItem>()), SException);

  SwiftParsedMessage message;
  EXPECT_THROW(message.AddItem(std::unique_ptr<MessageItem>()), SException);
  message.AddItem(std::move(sequence));
  ASSERT_EQ(message.items.size(), 1u);
  EXPECT_EQ(message.items[0]->AsSequence()->children.size(), 2u);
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
    ASSERT_EQ(message.errors.size(), c.steps.size()) << c.name;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(message.errors[i].text, c.steps[i].text);
      EXPECT_EQ(message.errors[i].severity, c.steps[i].severity);
      EXPECT_EQ(message.errors[i].expected, "T" + std::to_string(i + 1));
    }
  }
}

TEST(MessageModelTest, ImportAppendsCopiesOrMovesAndClearsMessages) {
  SwiftImport import;
  SwiftParsedMessage working = SampleMessage();
  const std::string described = Describe(working);
  import.AppendMessage(working);
  EXPECT_EQ(Describe(working), described);  // the working copy is untouched
  working.items.clear();
  EXPECT_EQ(Describe(import.messages[0]), described);

  SwiftParsedMessage moved = SampleMessage();
  const ObjectId movedId = moved.messageId;
  SwiftParsedMessage& added = import.AddMessage(std::move(moved));
  EXPECT_EQ(added.messageId, movedId);
  EXPECT_EQ(added.items.size(), 2u);
  import.messageCount = 2;
  import.errorCount = 1;
  import.logLines.push_back("line");

  SwiftImport copy = import;
  import.ClearMessages();
  EXPECT_TRUE(import.messages.empty());
  EXPECT_EQ(import.messageCount, 2);
  EXPECT_EQ(import.errorCount, 1);
  EXPECT_EQ(import.logLines.size(), 1u);
  ASSERT_EQ(copy.messages.size(), 2u);
  EXPECT_EQ(Describe(copy.messages[0]), described);

  import.AddMessage(SampleMessage());
  EXPECT_EQ(import.messages.size(), 1u);
}

TEST(MessageModelTest, SharedTextInternsAndComparesByText) {
  const std::string owned = "Trade Date";
  SharedText a = owned;
  SharedText b = std::string_view("Trade Date");
  SharedText c = "Settlement Date";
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
  EXPECT_TRUE(SharedText("") == empty);
  EXPECT_TRUE(SharedText(static_cast<const char*>(nullptr)) == empty);

  const std::string latin1("\xA7 a\0b", 5);
  SharedText bytes = latin1;
  EXPECT_EQ(bytes.str(), latin1);
  EXPECT_EQ(bytes.size(), 5u);
}

TEST(MessageModelTest, ObjectsStaySmall) {
  // Millions of lines and attributes are held at once.
  EXPECT_EQ(sizeof(ObjectId), 16u);
  EXPECT_EQ(sizeof(SharedText), sizeof(void*));
  EXPECT_LE(sizeof(LineAttribute), 96u);
  EXPECT_LE(sizeof(FieldLine), 96u);
}
