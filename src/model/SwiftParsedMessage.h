// SwiftParsedMessage: one message of a message file after parsing: raw block
// texts, header values, error state, errors and the item tree of its text
// block.
//
// The block texts stay where the splitter stored them (a storage shared with
// the other messages of the import) or, for a message built by hand, in a
// storage of its own; the header values are cut from them when asked for. The
// tree is held as flat records (MessageTree.h) and read through views
// (ItemViews.h).
//
// Building: set the block texts first, then add items (NewField/NewSequence
// and Attach for the parser, AddItem/AddChild with drafts for everything else).
// Freeze moves the finished records into the storage, packed; adding to a
// frozen tree unpacks it again. Changing a block text drops the tree, whose
// values may point into the old texts. Record counts and texts are bounded by
// 2^31 per message.
//
// Copies keep every id and share the storage (texts and frozen records never
// change); the records being built are copied. A new message gets a new id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/HeaderRecords.h"
#include "model/ItemDrafts.h"
#include "model/ItemViews.h"
#include "model/MessageError.h"
#include "model/MessageStorage.h"
#include "model/MessageTree.h"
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
  // Copies the texts into a storage of the message's own.
  void SetBlockTexts(std::string_view basicHeader, std::string_view applicationHeader, std::string_view userHeader,
                     std::string_view textBlock, std::string_view trailer);
  // Points to texts kept by the storage (not copied); the finished records will
  // go there too.
  void SetBlockTexts(std::shared_ptr<MessageStorage> storage, std::string_view basicHeader,
                     std::string_view applicationHeader, std::string_view userHeader, std::string_view textBlock,
                     std::string_view trailer);
  void SetBlockText(Block block, std::string_view text);

  // Header values cut from the block texts.
  BasicHeaderRecord BasicHeader() const;
  ApplicationHeaderRecord ApplicationHeader() const;
  UserHeaderRecord UserHeader() const;
  TrailerRecord Trailer() const;

  // Reading the tree.
  ItemRange items() const noexcept { return ItemRange(this, firstTop_, topCount_, 0); }
  MessageItem Item(std::uint32_t index) const noexcept { return MessageItem(this, index); }
  std::size_t ItemRecordCount() const noexcept { return itemCount_; }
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
  std::uint32_t NewSequence(std::uint32_t spec, int level);  // spec: an ItemSpec index
  void Attach(std::uint32_t item);                          // at the top level
  void Attach(std::uint32_t sequence, std::uint32_t item);  // as the sequence's last child
  tree::ItemRecord& MutableItem(std::uint32_t index) {
    Thaw();
    return building_->items[index];
  }
  void AddAttribute(std::uint32_t line, std::string_view value, std::uint32_t label, int dataType, int detailNumber);
  void AddAttribute(std::uint32_t line, std::string_view value, SharedText label, SharedText key, int dataType,
                    int detailNumber) {
    AddAttribute(line, value, AttributeLabel::Intern({label, key}), dataType, detailNumber);
  }
  // Room for this many more records, so that building allocates once.
  void ReserveTree(std::size_t items, std::size_t lines, std::size_t attributes);
  void ClearTree() noexcept;
  // Packs the records into the storage and returns the emptied buffers, for
  // the next message to build in (UseBuffers).
  std::unique_ptr<tree::TreeBuffers> Freeze();
  void UseBuffers(std::unique_ptr<tree::TreeBuffers> buffers);

  SwiftParsedMessage() = default;
  SwiftParsedMessage(const SwiftParsedMessage& other);
  SwiftParsedMessage& operator=(const SwiftParsedMessage& other);
  SwiftParsedMessage(SwiftParsedMessage&& other) noexcept;
  SwiftParsedMessage& operator=(SwiftParsedMessage&& other) noexcept;
  ~SwiftParsedMessage() = default;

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

  // The match key of the loaded definitions (empty when none applies), the
  // reference key that names the message as a link target (empty when none),
  // the moment it was stored ("YYYY-MM-DD HH:MM:SS", empty until stored or
  // read back), and the message document built from the message (stored with
  // it).
  std::string matchKey;
  std::string refKey;
  std::string timeStamp;
  std::string xmlText;

 private:
  // A text already held by the message (in its text block or value store).
  bool HeldText(std::string_view text, tree::TextRef* ref) const;
  // Appends to the value store (which may move it).
  tree::TextRef AppendText(std::string_view text);
  tree::TextRef StoreText(std::string_view text);
  // Points the record pointers at the buffers when a builder returns or throws.
  struct SyncOnExit {
    SwiftParsedMessage& message;
    ~SyncOnExit() { message.Sync(); }
  };
  std::uint32_t AddDraft(const ItemDraft& draft);
  // Makes the records growable (copying frozen ones) before a change.
  void Thaw();
  // Points the record pointers at the buffers after a change.
  void Sync() noexcept;
  void TakeFrom(SwiftParsedMessage& other) noexcept;

  std::shared_ptr<MessageStorage> storage_;
  std::array<std::string_view, kBlockCount> blocks_{};
  std::unique_ptr<tree::TreeBuffers> building_;  // while building, else null
  const tree::ItemRecord* items_ = nullptr;
  const tree::LineRecord* lines_ = nullptr;
  const tree::AttributeRecord* attributes_ = nullptr;
  const char* values_ = nullptr;
  std::uint32_t itemCount_ = 0;
  std::uint32_t lineCount_ = 0;
  std::uint32_t attributeCount_ = 0;
  std::uint32_t valuesSize_ = 0;
  std::uint32_t firstTop_ = tree::kNone;
  std::uint32_t lastTop_ = tree::kNone;
  std::uint32_t topCount_ = 0;
};

// View members, inline for the readers' loops.

inline std::string_view SwiftParsedMessage::BlockText(Block block) const noexcept { return blocks_[block]; }

inline std::string_view SwiftParsedMessage::Text(tree::TextRef ref) const noexcept {
  if (ref.length == 0) return {};
  if (ref.offset & tree::TextRef::kInStore) return {values_ + (ref.offset & ~tree::TextRef::kInStore), ref.length};
  return {blocks_[kTextBlock].data() + ref.offset, ref.length};
}

inline std::string_view LineAttribute::value() const {
  return message_->Text(message_->AttributeRecordAt(index_).value);
}
inline SharedText LineAttribute::description() const {
  return AttributeLabel::At(message_->AttributeRecordAt(index_).label).description;
}
inline SharedText LineAttribute::refKey() const {
  return AttributeLabel::At(message_->AttributeRecordAt(index_).label).refKey;
}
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
inline const ItemSpec& MessageItem::spec() const { return ItemSpec::At(record().spec); }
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
