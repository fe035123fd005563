#include "db/TreeRows.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "base/SException.h"
#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"
#include "rules/ObjectId.h"

namespace db {
namespace {

constexpr int kMinimumNumberWidth = 6;
constexpr int kMaxDepth = 100;

std::size_t CountRows(const SwiftParsedMessage& message) {
  std::size_t rows = 0;
  for (std::uint32_t i = 0; i < message.ItemRecordCount(); ++i) {
    const MessageItem item = message.Item(i);
    ++rows;
    if (const auto field = item.AsField()) {
      for (const FieldLine line : field->lines()) rows += 1 + line.attributes().size();
    }
  }
  return rows;
}

class RowWriter {
 public:
  RowWriter(const SwiftParsedMessage& message, TreeRows& rows)
      : message_(message), messageId_(message.messageId.Text()), rows_(rows), stem_(ObjectId::New().Text()) {
    const std::string most = std::to_string(CountRows(message));
    width_ = std::max<std::size_t>(kMinimumNumberWidth, most.size());
  }

  void Run() {
    for (const MessageItem item : message_.items()) Item(item, "");
  }

 private:
  std::string NextId() {
    const std::string number = std::to_string(++count_);
    std::string id = stem_;
    id.append(width_ - std::min(width_, number.size()), '0');
    id += number;
    return id;
  }

  void Item(MessageItem item, const std::string& parentId) {
    if (const auto sequence = item.AsSequence()) {
      SequenceRow row;
      row.SEQId = NextId();
      row.SEQMSGId = messageId_;
      row.SEQParentId = parentId;
      row.SEQKey = sequence->tag();
      row.SEQName = sequence->name();
      row.SEQLevel = sequence->level();
      row.SEQShortDesc = sequence->shortDescription().str();
      row.SEQLongDesc = sequence->longDescription().str();
      const std::string id = row.SEQId;
      rows_.sequences.push_back(std::move(row));
      for (const MessageItem child : sequence->children()) Item(child, id);
      return;
    }
    const FieldItem field = *item.AsField();
    FieldRow row;
    row.FLDId = NextId();
    row.FLDMSGId = messageId_;
    row.FLDSEQId = parentId;
    row.FLDTag = field.tag();
    row.FLDQualifier = field.qualifier();
    row.FLDLevel = field.level();
    row.FLDShortDesc = field.shortDescription().str();
    row.FLDLongDesc = field.longDescription().str();
    const std::string fieldId = row.FLDId;
    rows_.fields.push_back(std::move(row));
    for (const FieldLine line : field.lines()) {
      LineRow lineRow;
      lineRow.LINId = NextId();
      lineRow.LINFLDId = fieldId;
      lineRow.LINSeqnum = line.lineNumber();
      lineRow.LINValue = line.value();
      const std::string lineId = lineRow.LINId;
      rows_.lines.push_back(std::move(lineRow));
      for (const LineAttribute attribute : line.attributes()) {
        AttributeRow a;
        a.ATRId = NextId();
        a.ATRLINId = lineId;
        a.ATRValue = attribute.value();
        a.ATRDesc = attribute.description().str();
        a.ATRType = generaltools::DataTypeName(attribute.dataType());
        a.ATROrderId = attribute.number();
        a.ATRRefKey = attribute.refKey().str();
        a.ATRFromMsgLine = attribute.messageLine();
        rows_.attributes.push_back(std::move(a));
      }
    }
  }

  const SwiftParsedMessage& message_;
  const std::string messageId_;
  TreeRows& rows_;
  const std::string stem_;
  std::size_t width_ = kMinimumNumberWidth;
  std::size_t count_ = 0;
};

// Rows of one kind grouped by their parent's id, each group ordered by id.
template <class Row>
std::map<std::string_view, std::vector<const Row*>> ByParent(const std::vector<Row>& rows,
                                                             std::string Row::*parent, std::string Row::*id) {
  std::map<std::string_view, std::vector<const Row*>> groups;
  for (const Row& row : rows) groups[row.*parent].push_back(&row);
  for (auto& [key, group] : groups) {
    // Rows of equal id keep their order (they lie in one vector, so their
    // addresses give it).
    std::sort(group.begin(), group.end(),
              [id](const Row* a, const Row* b) { return a->*id != b->*id ? a->*id < b->*id : a < b; });
  }
  return groups;
}

template <class Row>
const std::vector<const Row*>& Group(const std::map<std::string_view, std::vector<const Row*>>& groups,
                                     std::string_view parent) {
  static const std::vector<const Row*> kNone;
  const auto it = groups.find(parent);
  return it == groups.end() ? kNone : it->second;
}

class TreeBuilder {
 public:
  TreeBuilder(const TreeRows& rows, TreeOrder order)
      : order_(order),
        sequences_(ByParent(rows.sequences, &SequenceRow::SEQParentId, &SequenceRow::SEQId)),
        fields_(ByParent(rows.fields, &FieldRow::FLDSEQId, &FieldRow::FLDId)),
        lines_(ByParent(rows.lines, &LineRow::LINFLDId, &LineRow::LINId)),
        attributes_(ByParent(rows.attributes, &AttributeRow::ATRLINId, &AttributeRow::ATRId)) {}

  std::vector<ItemDraft> Children(std::string_view parentId, int depth) {
    if (depth > kMaxDepth) {
      THROW_SEXCEPTION("The stored message tree nests sequences deeper than " + std::to_string(kMaxDepth) +
                       " levels.");
    }
    const auto& sequences = Group(sequences_, parentId);
    const auto& fields = Group(fields_, parentId);
    std::vector<ItemDraft> items;
    items.reserve(sequences.size() + fields.size());
    auto s = sequences.begin();
    auto f = fields.begin();
    // By table: the top level lists its sequences first, a sequence its
    // fields first.
    const bool sequencesFirst = parentId.empty();
    while (s != sequences.end() || f != fields.end()) {
      bool takeSequence;
      if (s == sequences.end()) {
        takeSequence = false;
      } else if (f == fields.end()) {
        takeSequence = true;
      } else if (order_ == TreeOrder::kById) {
        takeSequence = (*s)->SEQId < (*f)->FLDId;
      } else {
        takeSequence = sequencesFirst;
      }
      if (takeSequence) {
        items.push_back(Sequence(**s++, depth));
      } else {
        items.push_back(Field(**f++));
      }
    }
    return items;
  }

 private:
  SequenceDraft Sequence(const SequenceRow& row, int depth) {
    SequenceDraft draft;
    draft.name = row.SEQName;
    draft.tag = row.SEQKey;
    draft.level = row.SEQLevel;
    draft.shortDescription = SharedText(row.SEQShortDesc);
    draft.longDescription = SharedText(row.SEQLongDesc);
    // An empty id would be read as the top level again.
    if (!row.SEQId.empty()) draft.children = Children(row.SEQId, depth + 1);
    return draft;
  }

  FieldDraft Field(const FieldRow& row) {
    FieldDraft draft;
    draft.tag = row.FLDTag;
    draft.qualifier = row.FLDQualifier;
    draft.level = row.FLDLevel;
    draft.shortDescription = SharedText(row.FLDShortDesc);
    draft.longDescription = SharedText(row.FLDLongDesc);
    bool lineKnown = false;
    for (const LineRow* line : Group(lines_, row.FLDId)) {
      LineDraft& lineDraft = draft.lines.emplace_back();
      lineDraft.value = line->LINValue;
      for (const AttributeRow* a : Group(attributes_, line->LINId)) {
        AttributeDraft& attribute = lineDraft.attributes.emplace_back();
        attribute.value = a->ATRValue;
        attribute.description = SharedText(a->ATRDesc);
        const int code = generaltools::DataTypeCode(a->ATRType);
        attribute.dataType = code;
        attribute.refKey = SharedText(a->ATRRefKey);
        attribute.number = a->ATROrderId;
        if (!lineKnown) {
          draft.fieldLine = a->ATRFromMsgLine;
          lineKnown = true;
        }
      }
    }
    return draft;
  }

  const TreeOrder order_;
  const std::map<std::string_view, std::vector<const SequenceRow*>> sequences_;
  const std::map<std::string_view, std::vector<const FieldRow*>> fields_;
  const std::map<std::string_view, std::vector<const LineRow*>> lines_;
  const std::map<std::string_view, std::vector<const AttributeRow*>> attributes_;
};

}  // namespace

void AppendTreeRows(const SwiftParsedMessage& message, TreeRows& rows) { RowWriter(message, rows).Run(); }

void AddTreeFromRows(const TreeRows& rows, TreeOrder order, SwiftParsedMessage& message) {
  TreeBuilder builder(rows, order);
  for (const ItemDraft& item : builder.Children("", 0)) message.AddItem(item);
}

}  // namespace db
