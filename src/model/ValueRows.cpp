/*
 * Flattens a message's item tree into one ValueRow per line attribute, appended to the caller's
 * vector. RowBuilder walks the top items, then recurses into sequences. Each level carries a
 * SequenceTemplate that gives every row the names and numbers of its enclosing sequences. One
 * counter numbers every sequence in a single pass, so rows that share a sequence share its number.
 */
#include "model/ValueRows.h"

#include <algorithm>
#include <string_view>

#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"

namespace generaltools {
namespace {

struct SequenceTemplate {
  std::array<std::string, kValueRowLevels> keys;
  std::array<int, kValueRowLevels> numbers{};
};

class RowBuilder {
 public:
  RowBuilder(const SwiftParsedMessage& message, std::vector<ValueRow>& rows)
      : messageId_(message.messageId.Text()), message_(message), rows_(rows) {}

  void Run() {
    std::string latestTopKey;
    // A fresh scope for each top item leaves the deeper levels empty and zero.
    for (const MessageItem item : message_.items()) {
      SequenceTemplate scope;
      if (const auto sequence = item.AsSequence()) {
        scope.keys[0] = sequence->name();
        // For example, a first top sequence A gets 1 and counter_ becomes 2.
        scope.numbers[0] = counter_++;
        latestTopKey = scope.keys[0];
        Content(*sequence, scope);
      } else {
        scope.keys[0] = latestTopKey;
        // A top-level field takes the name of the latest top sequence and the number the next one
        // would get: after A (1), it takes A and 2.
        scope.numbers[0] = counter_;
        Field(*item.AsField(), scope);
      }
    }
  }

 private:
  void Content(SequenceItem sequence, const SequenceTemplate& scope) {
    for (const MessageItem item : sequence.children()) {
      if (const auto inner = item.AsSequence()) {
        // Levels are clamped into 1..kValueRowLevels. Outer levels are copied from the parent, and
        // levels above q stay empty.
        const int q = std::clamp(inner->level(), 1, kValueRowLevels);
        SequenceTemplate nested;
        for (int level = 1; level < q; ++level) {
          nested.keys[level - 1] = scope.keys[level - 1];
          nested.numbers[level - 1] = scope.numbers[level - 1];
        }
        nested.keys[q - 1] = inner->name();
        // For example, with counter_ at 3, the nested sequence gets 4 and counter_ moves on to 5.
        nested.numbers[q - 1] = counter_ + 1;
        counter_ += 2;
        Content(*inner, nested);
      } else {
        Field(*item.AsField(), scope);
      }
    }
  }

  void Field(FieldItem field, const SequenceTemplate& scope) {
    const std::string_view tag = field.tag();
    const std::string_view qualifier = field.qualifier();
    const int fieldLine = field.fieldLine();
    for (const FieldLine line : field.lines()) {
      for (const LineAttribute attribute : line.attributes()) {
        // Rows come only from attributes, so a line without attributes adds no row.
        ValueRow& row = rows_.emplace_back();
        row.VALId = NewId();
        row.VALMSGId = messageId_;
        row.VALMsgType = message_.messageType;
        row.VALSeqKeyLevel = scope.keys;
        row.VALSeqId = scope.numbers;
        row.VALTag = tag;
        row.VALQualifier = qualifier;
        row.VALLineNumber = line.lineNumber();
        row.VALAttrNumber = attribute.number();
        row.VALType = DataTypeName(attribute.dataType());
        row.VALValue = attribute.value();
        row.VALDescription = attribute.description().str();
        row.VALFromMsgLine = fieldLine;
        row.VALMatchType = 0;
      }
    }
  }

  const std::string messageId_;
  const SwiftParsedMessage& message_;
  std::vector<ValueRow>& rows_;
  int counter_ = 1;
};

}  // namespace

void AppendValueRows(const SwiftParsedMessage& message, std::vector<ValueRow>& rows) {
  RowBuilder(message, rows).Run();
}

}  // namespace generaltools
