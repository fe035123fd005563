#include "parser/model/SwiftParsedMessage.h"

#include <algorithm>
#include <limits>
#include <variant>
#include <utility>

#include "app/SException.h"
#include "blocks/HeaderValues.h"

void SwiftParsedMessage::RecordError(MessageError error) {
  errorSource = error.source;
  errorLine = error.line;
  errorText = error.text;
  errorPosition = error.position;
  // A warning after an error must not turn a rejected message into an
  // accepted one (it would escape the hold file and the error count).
  if (loadError != 1) loadError = error.severity;
  errors.push_back(std::move(error));
}

std::string_view SwiftParsedMessage::BlockText(Block block) const noexcept {
  const std::uint32_t begin = block == 0 ? 0 : blockEnds_[block - 1];
  return std::string_view(blockTexts_).substr(begin, blockEnds_[block] - begin);
}

void SwiftParsedMessage::SetBlockTexts(std::string_view basicHeader, std::string_view applicationHeader,
                                       std::string_view userHeader, std::string_view textBlock,
                                       std::string_view trailer) {
  const std::size_t total =
      basicHeader.size() + applicationHeader.size() + userHeader.size() + textBlock.size() + trailer.size();
  // Offsets into the texts are 31 bits (the top bit marks the value store).
  if (total >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message text too large.");
  ClearTree();
  std::string texts;
  texts.reserve(total);
  const std::string_view parts[kBlockCount] = {basicHeader, applicationHeader, userHeader, textBlock, trailer};
  for (int b = 0; b < kBlockCount; ++b) {
    texts.append(parts[b]);
    blockEnds_[b] = static_cast<std::uint32_t>(texts.size());
  }
  blockTexts_ = std::move(texts);
}

void SwiftParsedMessage::SetBlockText(Block block, std::string_view text) {
  std::string parts[kBlockCount];
  for (int b = 0; b < kBlockCount; ++b) parts[b] = b == block ? std::string(text) : std::string(BlockText(Block(b)));
  SetBlockTexts(parts[0], parts[1], parts[2], parts[3], parts[4]);
}

BasicHeaderRecord SwiftParsedMessage::BasicHeader() const { return ExtractBasicHeaderValues(BasicHeaderText()); }
ApplicationHeaderRecord SwiftParsedMessage::ApplicationHeader() const {
  return ExtractApplicationHeaderValues(ApplicationHeaderText());
}
UserHeaderRecord SwiftParsedMessage::UserHeader() const { return ExtractUserHeaderValues(UserHeaderText()); }
TrailerRecord SwiftParsedMessage::Trailer() const { return ExtractTrailerValues(TrailerText()); }

tree::TextRef SwiftParsedMessage::StoreText(std::string_view text) {
  if (text.empty()) return {};
  const char* base = blockTexts_.data();
  if (text.data() >= base && text.data() + text.size() <= base + blockTexts_.size()) {
    return {static_cast<std::uint32_t>(text.data() - base), static_cast<std::uint32_t>(text.size())};
  }
  // A value taken from a stored value (a line that held inner carriage
  // returns) is already there; appending it could move it while it is read.
  const char* store = valueStore_.data();
  if (text.data() >= store && text.data() + text.size() <= store + valueStore_.size()) {
    return {static_cast<std::uint32_t>(text.data() - store) | tree::TextRef::kInStore,
            static_cast<std::uint32_t>(text.size())};
  }
  if (valueStore_.size() + text.size() >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message values too large.");
  const auto offset = static_cast<std::uint32_t>(valueStore_.size());
  valueStore_.append(text);
  return {offset | tree::TextRef::kInStore, static_cast<std::uint32_t>(text.size())};
}

namespace {

template <class Records>
std::uint32_t NextIndex(const Records& records) {
  if (records.size() >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message tree too large.");
  return static_cast<std::uint32_t>(records.size());
}

}  // namespace

std::uint32_t SwiftParsedMessage::NewField(std::string_view qualifier, int fieldLine,
                                           std::span<const std::string_view> lines) {
  const std::uint32_t index = NextIndex(items_);
  tree::ItemRecord& item = items_.emplace_back();
  item.isField = true;
  item.qualifier = StoreText(qualifier);
  item.fieldLine = fieldLine;
  item.first = static_cast<std::uint32_t>(lines_.size());
  item.count = static_cast<std::uint32_t>(lines.size());
  for (std::string_view line : lines) lines_.push_back({StoreText(line)});
  return index;
}

std::uint32_t SwiftParsedMessage::NewSequence(const ItemSpec* spec, int level) {
  const std::uint32_t index = NextIndex(items_);
  tree::ItemRecord& item = items_.emplace_back();
  item.spec = spec;
  item.level = static_cast<std::int16_t>(level);
  return index;
}

void SwiftParsedMessage::Attach(std::uint32_t item) {
  if (item >= items_.size()) THROW_SEXCEPTION("Cannot add an empty item to a message.");
  if (lastTop_ == tree::kNone) {
    firstTop_ = item;
  } else {
    items_[lastTop_].next = item;
  }
  lastTop_ = item;
  ++topCount_;
}

void SwiftParsedMessage::Attach(std::uint32_t sequence, std::uint32_t item) {
  if (item >= items_.size() || sequence >= items_.size() || items_[sequence].isField) {
    THROW_SEXCEPTION("Cannot add an empty item to a sequence.");
  }
  tree::ItemRecord& parent = items_[sequence];
  if (parent.last == tree::kNone) {
    parent.first = item;
  } else {
    items_[parent.last].next = item;
  }
  parent.last = item;
  ++parent.count;
}

void SwiftParsedMessage::AddAttribute(std::uint32_t line, std::string_view value, SharedText label,
                                      SharedText key, int dataType, int detailNumber) {
  const std::uint32_t index = NextIndex(attributes_);
  tree::AttributeRecord& attribute = attributes_.emplace_back();
  attribute.value = StoreText(value);
  attribute.description = label;
  attribute.refKey = key;
  attribute.dataType = static_cast<std::uint8_t>(dataType);
  attribute.number = static_cast<std::int16_t>(
      std::clamp<int>(detailNumber, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  tree::LineRecord& owner = lines_[line];
  if (owner.lastAttribute == tree::kNone) {
    owner.firstAttribute = index;
  } else {
    attributes_[owner.lastAttribute].next = index;
  }
  owner.lastAttribute = index;
  ++owner.attributeCount;
}

void SwiftParsedMessage::ReserveTree(std::size_t items, std::size_t lines, std::size_t attributes) {
  items_.reserve(items_.size() + items);
  lines_.reserve(lines_.size() + lines);
  attributes_.reserve(attributes_.size() + attributes);
}

void SwiftParsedMessage::ClearTree() noexcept {
  items_.clear();
  lines_.clear();
  attributes_.clear();
  valueStore_.clear();
  firstTop_ = lastTop_ = tree::kNone;
  topCount_ = 0;
}

std::uint32_t SwiftParsedMessage::AddDraft(const ItemDraft& draft) {
  if (const auto* field = std::get_if<FieldDraft>(&draft.item)) {
    std::vector<std::string_view> values;
    values.reserve(field->lines.size());
    for (const LineDraft& line : field->lines) values.push_back(line.value);
    const std::uint32_t index = NewField(field->qualifier, field->fieldLine, values);
    tree::ItemRecord& item = items_[index];
    item.spec = ItemSpec::Intern({SharedText(field->tag), SharedText(field->tagNo), SharedText(),
                                  field->shortDescription, field->longDescription});
    item.level = static_cast<std::int16_t>(field->level);
    item.qualifierSeq = field->qualifierSeq;
    const std::uint32_t firstLine = item.first;
    for (std::size_t l = 0; l < field->lines.size(); ++l) {
      for (const AttributeDraft& a : field->lines[l].attributes) {
        AddAttribute(firstLine + static_cast<std::uint32_t>(l), a.value, a.description, a.refKey, a.dataType,
                     a.number);
      }
    }
    return index;
  }
  const SequenceDraft& sequence = std::get<SequenceDraft>(draft.item);
  const std::uint32_t index =
      NewSequence(ItemSpec::Intern({SharedText(sequence.tag), SharedText(sequence.tagNo), SharedText(sequence.name),
                                    sequence.shortDescription, sequence.longDescription}),
                  sequence.level);
  for (const ItemDraft& child : sequence.children) Attach(index, AddDraft(child));
  return index;
}

std::uint32_t SwiftParsedMessage::AddItem(const ItemDraft& draft) {
  const std::uint32_t index = AddDraft(draft);
  Attach(index);
  return index;
}

std::uint32_t SwiftParsedMessage::AddChild(std::uint32_t sequence, const ItemDraft& draft) {
  if (sequence >= items_.size() || items_[sequence].isField) {
    THROW_SEXCEPTION("Cannot add an empty item to a sequence.");
  }
  const std::uint32_t index = AddDraft(draft);
  Attach(sequence, index);
  return index;
}
