// SwiftParsedMessage: one message of a message file after parsing: raw block
// texts, header values, error state, errors and the item tree of its text
// block.
//
// The five block texts are kept in one string; the header values are cut from
// them when asked for. The tree is held as flat records (MessageTree.h) and
// read through views (ItemViews.h). Copies are deep and keep every id; a new
// message gets a new id.
//
// Building: set the block texts first, then add items (NewField/NewSequence
// and Attach for the parser, AddItem/AddChild with drafts for everything else).
// Changing a block text drops the tree, whose values may point into the old
// texts. Record counts are bounded by 2^31 per message.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parser/model/HeaderRecords.h"
#include "parser/model/ItemDrafts.h"
#include "parser/model/ItemViews.h"
#include "parser/model/MessageError.h"
#include "parser/model/MessageTree.h"
#include "rules/ObjectId.h"

class SwiftParsedMessage {
 public:
  enum Block { kBasicHeader = 0, kApplicationHeader, kUserHeader, kTextBlock, kTrailer, kBlockCount };

  // Appends the error and makes it the current error: source, line, text and
  // position are copied onto errorSource, errorLine, errorText and
  // errorPosition, the severity onto loadError. A later warning never lowers
  // a recorded error: once loadError is 1 the message stays rejected.
  void RecordError(MessageError error);

  // Raw block texts as read, braces included.
  std::string_view BlockText(Block block) const noexcept;
  std::string_view BasicHeaderText() const noexcept { return BlockText(kBasicHeader); }
  std::string_view ApplicationHeaderText() const noexcept { return BlockText(kApplicationHeader); }
  std::string_view UserHeaderText() const noexcept { return BlockText(kUserHeader); }
  std::string_view TextBlockText() const noexcept { return BlockText(kTextBlock); }
  std::string_view TrailerText() const noexcept { return BlockText(kTrailer); }
  void SetBlockTexts(std::string_view basicHeader, std::string_view applicationHeader, std::string_view userHeader,
                     std::string_view textBlock, std::string_view trailer);
  void SetBlockText(Block block, std::string_view text);

  // Header values cut from the block texts.
  BasicHeaderRecord BasicHeader() const;
  ApplicationHeaderRecord ApplicationHeader() const;
  UserHeaderRecord UserHeader() const;
  TrailerRecord Trailer() const;

  // Reading the tree.
  ItemRange items() const noexcept { return ItemRange(this, firstTop_, topCount_, 0); }
  MessageItem Item(std::uint32_t index) const noexcept { return MessageItem(this, index); }
  std::size_t ItemRecordCount() const noexcept { return items_.size(); }
  const tree::ItemRecord& ItemRecordAt(std::uint32_t index) const { return items_[index]; }
  const tree::LineRecord& LineRecordAt(std::uint32_t index) const { return lines_[index]; }
  const tree::AttributeRecord& AttributeRecordAt(std::uint32_t index) const { return attributes_[index]; }
  std::string_view Text(tree::TextRef ref) const noexcept;

  // Building the tree from drafts; each returns the index of the new item.
  std::uint32_t AddItem(const ItemDraft& draft);
  std::uint32_t AddChild(std::uint32_t sequence, const ItemDraft& draft);

  // Building the tree record by record. New items stand alone until attached;
  // an item is attached once. The lines of a field are given when it is made.
  std::uint32_t NewField(std::string_view qualifier, int fieldLine, std::span<const std::string_view> lines);
  std::uint32_t NewSequence(const ItemSpec* spec, int level);
  void Attach(std::uint32_t item);                          // at the top level
  void Attach(std::uint32_t sequence, std::uint32_t item);  // as the sequence's last child
  tree::ItemRecord& MutableItem(std::uint32_t index) { return items_[index]; }
  void AddAttribute(std::uint32_t line, std::string_view value, SharedText label, SharedText key, int dataType,
                    int detailNumber);
  // Room for this many more records, so that building allocates once.
  void ReserveTree(std::size_t items, std::size_t lines, std::size_t attributes);
  void ClearTree() noexcept;

  ObjectId messageId = ObjectId::New();
  ObjectId importId;
  std::string messageType;  // "MT" and three digits
  SharedText description;   // MSGDescription of the type

  // The current (last recorded) error.
  std::string errorText;
  std::string errorPosition;
  std::string errorSource;
  int loadError = 0;  // 0 none, 1 rejected, 2 the last entry was a warning
  int errorLine = 0;
  std::vector<MessageError> errors;

  std::int64_t fileOffset = 0;
  std::int64_t fileLength = 0;
  int number = 0;  // in the file, from 1

  std::string matchKey;
  std::string refKey;
  std::string xmlText;

 private:
  tree::TextRef StoreText(std::string_view text);
  std::uint32_t AddDraft(const ItemDraft& draft);

  std::string blockTexts_;
  std::array<std::uint32_t, kBlockCount> blockEnds_{};
  std::string valueStore_;
  std::vector<tree::ItemRecord> items_;
  std::vector<tree::LineRecord> lines_;
  std::vector<tree::AttributeRecord> attributes_;
  std::uint32_t firstTop_ = tree::kNone;
  std::uint32_t lastTop_ = tree::kNone;
  std::uint32_t topCount_ = 0;
};

// View members, inline for the readers' loops.

inline std::string_view SwiftParsedMessage::Text(tree::TextRef ref) const noexcept {
  if (ref.length == 0) return {};
  if (ref.offset & tree::TextRef::kInStore) {
    return std::string_view(valueStore_).substr(ref.offset & ~tree::TextRef::kInStore, ref.length);
  }
  return std::string_view(blockTexts_).substr(ref.offset, ref.length);
}

inline std::string_view LineAttribute::value() const {
  return message_->Text(message_->AttributeRecordAt(index_).value);
}
inline SharedText LineAttribute::description() const { return message_->AttributeRecordAt(index_).description; }
inline SharedText LineAttribute::refKey() const { return message_->AttributeRecordAt(index_).refKey; }
inline int LineAttribute::dataType() const { return message_->AttributeRecordAt(index_).dataType; }
inline int LineAttribute::number() const { return message_->AttributeRecordAt(index_).number; }

template <>
inline LinkedRange<LineAttribute>::iterator& LinkedRange<LineAttribute>::iterator::operator++() {
  index_ = message_->AttributeRecordAt(index_).next;
  return *this;
}
template <>
inline LinkedRange<MessageItem>::iterator& LinkedRange<MessageItem>::iterator::operator++() {
  index_ = message_->ItemRecordAt(index_).next;
  return *this;
}

inline std::string_view FieldLine::value() const { return message_->Text(message_->LineRecordAt(index_).value); }
inline AttributeRange FieldLine::attributes() const {
  const tree::LineRecord& line = message_->LineRecordAt(index_);
  return AttributeRange(message_, line.firstAttribute, line.attributeCount, fieldLine_);
}

inline const tree::ItemRecord& MessageItem::record() const { return message_->ItemRecordAt(index_); }
inline const ItemSpec& MessageItem::spec() const {
  static const ItemSpec kEmpty;
  const ItemSpec* spec = record().spec;
  return spec != nullptr ? *spec : kEmpty;
}
inline bool MessageItem::isField() const { return record().isField; }
inline std::string_view MessageItem::tag() const { return spec().tag; }
inline std::string_view MessageItem::tagNo() const { return spec().tagNo; }
inline int MessageItem::level() const { return record().level; }
inline SharedText MessageItem::shortDescription() const { return spec().shortDescription; }
inline SharedText MessageItem::longDescription() const { return spec().longDescription; }
inline std::optional<FieldItem> MessageItem::AsField() const {
  if (!isField()) return std::nullopt;
  return FieldItem(message_, index_);
}
inline std::optional<SequenceItem> MessageItem::AsSequence() const {
  if (isField()) return std::nullopt;
  return SequenceItem(message_, index_);
}

inline std::string_view FieldItem::qualifier() const { return message_->Text(record().qualifier); }
inline int FieldItem::fieldLine() const { return record().fieldLine; }
inline int FieldItem::qualifierSeq() const { return record().qualifierSeq; }
inline LineRange FieldItem::lines() const {
  const tree::ItemRecord& r = record();
  return LineRange(message_, r.first, r.count, r.fieldLine);
}

inline std::string_view SequenceItem::name() const { return spec().name; }
inline ItemRange SequenceItem::children() const {
  const tree::ItemRecord& r = record();
  return ItemRange(message_, r.first, r.count, 0);
}
