#include "parser/MessageFlattening.h"

#include <charconv>

namespace {

CvText TextOf(std::string_view text) { return CvText{text.data(), text.size()}; }

int NumberOf(std::string_view tagNo) {
  int number = 0;
  std::from_chars(tagNo.data(), tagNo.data() + tagNo.size(), number);
  return number;
}

// Lines and attributes are gathered first and the fields pointed at them
// afterwards, since the vectors may move while they grow.
struct PendingField {
  std::size_t firstLine;
  std::size_t firstAttribute;
};

void Walk(const SwiftParsedMessage& message, std::uint32_t item, int sequence, FlatMessage& flat,
          std::vector<PendingField>& pending) {
  for (; item != tree::kNone; item = message.ItemRecordAt(item).next) {
    const tree::ItemRecord& record = message.ItemRecordAt(item);
    const ItemSpec& spec = ItemSpec::At(record.spec);
    if (!record.isField) {
      const int index = static_cast<int>(flat.sequences.size());
      flat.sequences.push_back(CvSequence{sequence, -1});
      Walk(message, record.first, index, flat, pending);
      continue;
    }
    // A sequence's first field, for the plug-in to tell which sequence it is.
    if (sequence >= 0 && flat.sequences[static_cast<std::size_t>(sequence)].firstField < 0) {
      flat.sequences[static_cast<std::size_t>(sequence)].firstField = static_cast<int>(flat.fields.size());
    }
    CvField field{};
    field.number = NumberOf(spec.tagNo);
    field.sequence = sequence;
    field.fieldLine = record.fieldLine;
    field.tag = TextOf(spec.tag);
    field.qualifier = TextOf(message.Text(record.qualifier));
    field.lineCount = static_cast<int>(record.count);
    pending.push_back(PendingField{flat.lines.size(), flat.attributes.size()});
    for (std::uint32_t l = 0; l < record.count; ++l) {
      const tree::LineRecord& line = message.LineRecordAt(record.first + l);
      flat.lines.push_back(TextOf(message.Text(line.value)));
      for (std::uint32_t a = line.firstAttribute; a != tree::kNone; a = message.AttributeRecordAt(a).next) {
        const tree::AttributeRecord& attribute = message.AttributeRecordAt(a);
        flat.attributes.push_back(
            CvAttribute{TextOf(AttributeLabel::At(attribute.label).description), TextOf(message.Text(attribute.value))});
        ++field.attributeCount;
      }
    }
    flat.fields.push_back(field);
  }
}

}  // namespace

void FlattenMessage(const SwiftParsedMessage& message, std::string_view type, std::string_view validationFlag,
                    FlatMessage& flat) {
  flat.fields.clear();
  flat.sequences.clear();
  flat.lines.clear();
  flat.attributes.clear();
  thread_local std::vector<PendingField> pending;
  pending.clear();
  std::uint32_t first = tree::kNone;
  for (MessageItem item : message.items()) {
    first = item.index();
    break;
  }
  Walk(message, first, -1, flat, pending);
  for (std::size_t f = 0; f < flat.fields.size(); ++f) {
    flat.fields[f].lines = flat.lines.data() + pending[f].firstLine;
    flat.fields[f].attributes = flat.attributes.data() + pending[f].firstAttribute;
  }
  flat.message.type = TextOf(type);
  flat.message.validationFlag = TextOf(validationFlag);
  flat.message.fields = flat.fields.data();
  flat.message.fieldCount = static_cast<int>(flat.fields.size());
  flat.message.sequences = flat.sequences.data();
  flat.message.sequenceCount = static_cast<int>(flat.sequences.size());
}
