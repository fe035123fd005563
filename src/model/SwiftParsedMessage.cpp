/*
 * Holds one parsed message: its five block texts, its error state and an item tree stored as flat
 * records that refer to each other by index. While the tree is being built, the records live in
 * growable buffers (building_). The raw pointers and counts that readers use are repointed at
 * those buffers after every change that may reallocate them. Freeze copies the records into the
 * arena of the shared storage, and the next change copies them back out. Texts are kept as TextRef
 * offsets, either into the text block or, with the kInStore bit set, into the value store. Setting
 * block texts clears the tree, so the texts must be set before any items are built.
 */
#include "model/SwiftParsedMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <variant>

#include "base/SException.h"
#include "model/HeaderValues.h"

namespace {

template <class Records>
std::uint32_t NextIndex(const Records& records) {
  // Indices are kept below kInStore, so every later uint32 cast of a record count is exact.
  if (records.size() >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message tree too large.");
  return static_cast<std::uint32_t>(records.size());
}

// True only when the whole view lies inside [base, base + size); a null base never matches. For
// example, with size 10, a view at base+8 of length 2 is inside, but one of length 3 is not.
bool Within(std::string_view text, const char* base, std::size_t size) {
  return base != nullptr && text.data() >= base && text.data() + text.size() <= base + size;
}

// Room for `more` records, growing geometrically, so that the pushes after it
// cannot fail half-way.
template <class T>
void Room(std::vector<T>& records, std::size_t more) {
  const std::size_t needed = records.size() + more;
  // For example, size 10, capacity 10 and more 1 reserve 20, not 11.
  if (needed > records.capacity()) records.reserve(std::max(needed, records.capacity() * 2));
}

template <class T>
T* CopyInto(ModelArena& arena, const std::vector<T>& records) {
  // An empty vector gives nullptr, so a zero count always pairs with a null pointer.
  if (records.empty()) return nullptr;
  void* memory = arena.Allocate(records.size() * sizeof(T), alignof(T));
  std::memcpy(memory, records.data(), records.size() * sizeof(T));
  return static_cast<T*>(memory);
}

}  // namespace

SwiftParsedMessage::SwiftParsedMessage(const SwiftParsedMessage& other)
    : messageId(other.messageId),
      importId(other.importId),
      messageType(other.messageType),
      description(other.description),
      errorText(other.errorText),
      errorPosition(other.errorPosition),
      errorSource(other.errorSource),
      loadError(other.loadError),
      errorLine(other.errorLine),
      errors(other.errors),
      fileOffset(other.fileOffset),
      fileLength(other.fileLength),
      number(other.number),
      matchKey(other.matchKey),
      refKey(other.refKey),
      timeStamp(other.timeStamp),
      xmlText(other.xmlText),
      storage_(other.storage_),
      blocks_(other.blocks_),
      items_(other.items_),
      lines_(other.lines_),
      attributes_(other.attributes_),
      values_(other.values_),
      itemCount_(other.itemCount_),
      lineCount_(other.lineCount_),
      attributeCount_(other.attributeCount_),
      valuesSize_(other.valuesSize_),
      firstTop_(other.firstTop_),
      lastTop_(other.lastTop_),
      topCount_(other.topCount_) {
  // Frozen records are shared through storage_. Records still being built are deep-copied, and
  // Sync points this copy's pointers at its own buffers rather than the source's.
  if (other.building_) {
    building_ = std::make_unique<tree::TreeBuffers>(*other.building_);
    Sync();
  }
}

SwiftParsedMessage& SwiftParsedMessage::operator=(const SwiftParsedMessage& other) {
  if (this != &other) {
    // The copy is made first, so a throwing copy leaves *this unchanged.
    SwiftParsedMessage copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SwiftParsedMessage::SwiftParsedMessage(SwiftParsedMessage&& other) noexcept
    : messageId(std::move(other.messageId)),
      importId(std::move(other.importId)),
      messageType(std::move(other.messageType)),
      description(other.description),
      errorText(std::move(other.errorText)),
      errorPosition(std::move(other.errorPosition)),
      errorSource(std::move(other.errorSource)),
      loadError(other.loadError),
      errorLine(other.errorLine),
      errors(std::move(other.errors)),
      fileOffset(other.fileOffset),
      fileLength(other.fileLength),
      number(other.number),
      matchKey(std::move(other.matchKey)),
      refKey(std::move(other.refKey)),
      timeStamp(std::move(other.timeStamp)),
      xmlText(std::move(other.xmlText)) {
  TakeFrom(other);
}

SwiftParsedMessage& SwiftParsedMessage::operator=(SwiftParsedMessage&& other) noexcept {
  if (this != &other) {
    messageId = std::move(other.messageId);
    importId = std::move(other.importId);
    messageType = std::move(other.messageType);
    description = other.description;
    errorText = std::move(other.errorText);
    errorPosition = std::move(other.errorPosition);
    errorSource = std::move(other.errorSource);
    loadError = other.loadError;
    errorLine = other.errorLine;
    errors = std::move(other.errors);
    fileOffset = other.fileOffset;
    fileLength = other.fileLength;
    number = other.number;
    matchKey = std::move(other.matchKey);
    refKey = std::move(other.refKey);
    timeStamp = std::move(other.timeStamp);
    xmlText = std::move(other.xmlText);
    TakeFrom(other);
  }
  return *this;
}

// The buffers move with their heap blocks, so the pointers stay valid; the
// source is left with an empty tree and no texts.
void SwiftParsedMessage::TakeFrom(SwiftParsedMessage& other) noexcept {
  storage_ = std::move(other.storage_);
  blocks_ = other.blocks_;
  building_ = std::move(other.building_);
  items_ = other.items_;
  lines_ = other.lines_;
  attributes_ = other.attributes_;
  values_ = other.values_;
  itemCount_ = other.itemCount_;
  lineCount_ = other.lineCount_;
  attributeCount_ = other.attributeCount_;
  valuesSize_ = other.valuesSize_;
  firstTop_ = other.firstTop_;
  lastTop_ = other.lastTop_;
  topCount_ = other.topCount_;
  // The source must not keep pointers to records that now belong to this message. Its storage_ was
  // already moved out.
  other.blocks_ = {};
  other.items_ = nullptr;
  other.lines_ = nullptr;
  other.attributes_ = nullptr;
  other.values_ = nullptr;
  other.itemCount_ = other.lineCount_ = other.attributeCount_ = other.valuesSize_ = 0;
  other.firstTop_ = other.lastTop_ = tree::kNone;
  other.topCount_ = 0;
}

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

void SwiftParsedMessage::SetBlockTexts(std::string_view basicHeader, std::string_view applicationHeader,
                                       std::string_view userHeader, std::string_view textBlock,
                                       std::string_view trailer) {
  const std::string_view parts[kBlockCount] = {basicHeader, applicationHeader, userHeader, textBlock, trailer};
  std::size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  auto storage = std::make_shared<MessageStorage>();
  // One allocation holds all five parts. Because the string was reserved up front, the views cut
  // below stay valid when the storage is moved.
  storage->ownTexts.reserve(total);
  for (std::string_view part : parts) storage->ownTexts.append(part);
  std::string_view all = storage->ownTexts;
  std::string_view views[kBlockCount];
  for (int b = 0; b < kBlockCount; ++b) {
    // Cut in order: with part sizes 3, 0 and 5, the views are chars [0,3), an empty view, and
    // [3,8).
    views[b] = all.substr(0, parts[b].size());
    all.remove_prefix(parts[b].size());
  }
  SetBlockTexts(std::move(storage), views[0], views[1], views[2], views[3], views[4]);
}

void SwiftParsedMessage::SetBlockTexts(std::shared_ptr<MessageStorage> storage, std::string_view basicHeader,
                                       std::string_view applicationHeader, std::string_view userHeader,
                                       std::string_view textBlock, std::string_view trailer) {
  // Offsets into the text block are 31 bits (the top bit marks the value store).
  if (textBlock.size() >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message text too large.");
  // The size check comes before any change, so a throw leaves the message as it was. The tree is
  // then dropped because its plain TextRefs are offsets into the old text block.
  ClearTree();
  blocks_ = {basicHeader, applicationHeader, userHeader, textBlock, trailer};
  storage_ = std::move(storage);
}

void SwiftParsedMessage::SetBlockText(Block block, std::string_view text) {
  std::string parts[kBlockCount];
  // Every block is copied out first, because the views, and possibly text itself, point into the
  // storage that SetBlockTexts is about to replace.
  for (int b = 0; b < kBlockCount; ++b) parts[b] = b == block ? std::string(text) : std::string(blocks_[b]);
  SetBlockTexts(parts[0], parts[1], parts[2], parts[3], parts[4]);
}

// The header values are parsed from the block text again on each call; nothing is cached.
BasicHeaderRecord SwiftParsedMessage::BasicHeader() const { return ExtractBasicHeaderValues(BasicHeaderText()); }
ApplicationHeaderRecord SwiftParsedMessage::ApplicationHeader() const {
  return ExtractApplicationHeaderValues(ApplicationHeaderText());
}
UserHeaderRecord SwiftParsedMessage::UserHeader() const { return ExtractUserHeaderValues(UserHeaderText()); }
TrailerRecord SwiftParsedMessage::Trailer() const { return ExtractTrailerValues(TrailerText()); }

// Must follow any change that can reallocate a buffer. The casts are exact because NextIndex and
// AppendText bound the sizes.
void SwiftParsedMessage::Sync() noexcept {
  items_ = building_->items.data();
  lines_ = building_->lines.data();
  attributes_ = building_->attributes.data();
  values_ = building_->values.data();
  itemCount_ = static_cast<std::uint32_t>(building_->items.size());
  lineCount_ = static_cast<std::uint32_t>(building_->lines.size());
  attributeCount_ = static_cast<std::uint32_t>(building_->attributes.size());
  valuesSize_ = static_cast<std::uint32_t>(building_->values.size());
}

// The frozen records stay in the arena for other copies that share the storage; only this message
// switches to private buffers.
void SwiftParsedMessage::Thaw() {
  if (building_) return;
  auto buffers = std::make_unique<tree::TreeBuffers>();
  buffers->items.assign(items_, items_ + itemCount_);
  buffers->lines.assign(lines_, lines_ + lineCount_);
  buffers->attributes.assign(attributes_, attributes_ + attributeCount_);
  // An empty frozen store has a null values_, so "" with size 0 stands in for it.
  buffers->values.assign(values_ == nullptr ? "" : values_, valuesSize_);
  building_ = std::move(buffers);
  Sync();
}

void SwiftParsedMessage::UseBuffers(std::unique_ptr<tree::TreeBuffers> buffers) {
  ClearTree();
  // A null argument only clears the tree and leaves it frozen and empty.
  if (!buffers) return;
  buffers->Clear();
  building_ = std::move(buffers);
  Sync();
}

std::unique_ptr<tree::TreeBuffers> SwiftParsedMessage::Freeze() {
  // With nothing being built, there is nothing to pack and the records already point into the
  // storage.
  if (!building_) return nullptr;
  // A message built without SetBlockTexts gets its own storage here, to hold the arena.
  if (!storage_) storage_ = std::make_shared<MessageStorage>();
  ModelArena& arena = storage_->records;
  tree::TreeBuffers& b = *building_;
  items_ = CopyInto(arena, b.items);
  lines_ = CopyInto(arena, b.lines);
  attributes_ = CopyInto(arena, b.attributes);
  char* values = nullptr;
  if (!b.values.empty()) {
    values = static_cast<char*>(arena.Allocate(b.values.size(), 1));
    std::memcpy(values, b.values.data(), b.values.size());
  }
  // The counts are left as they are: the builders' last Sync already matched them to the buffers
  // just copied.
  values_ = values;
  // Clearing empties the buffers but keeps their capacity, so the caller can hand them to
  // UseBuffers for the next message.
  std::unique_ptr<tree::TreeBuffers> emptied = std::move(building_);
  emptied->Clear();
  return emptied;
}

bool SwiftParsedMessage::HeldText(std::string_view text, tree::TextRef* ref) const {
  // Reads building_, so the caller must have thawed first. An empty text becomes a zero ref and is
  // never stored.
  if (text.empty()) {
    *ref = {};
    return true;
  }
  const std::string_view block = blocks_[kTextBlock];
  if (Within(text, block.data(), block.size())) {
    *ref = {static_cast<std::uint32_t>(text.data() - block.data()), static_cast<std::uint32_t>(text.size())};
    return true;
  }
  // A value taken from a stored value (a line that held inner carriage
  // returns) is already there.
  const std::string& values = building_->values;
  if (Within(text, values.data(), values.size())) {
    *ref = {static_cast<std::uint32_t>(text.data() - values.data()) | tree::TextRef::kInStore,
            static_cast<std::uint32_t>(text.size())};
    return true;
  }
  return false;
}

tree::TextRef SwiftParsedMessage::AppendText(std::string_view text) {
  std::string& values = building_->values;
  // The sum must stay below kInStore, because the offset shares its word with the flag bit.
  if (values.size() + text.size() >= tree::TextRef::kInStore) THROW_SEXCEPTION("Message values too large.");
  const auto offset = static_cast<std::uint32_t>(values.size());
  values.append(text);
  return {offset | tree::TextRef::kInStore, static_cast<std::uint32_t>(text.size())};
}

tree::TextRef SwiftParsedMessage::StoreText(std::string_view text) {
  tree::TextRef ref;
  // Texts already held are referenced in place, so the same text is not stored twice.
  return HeldText(text, &ref) ? ref : AppendText(text);
}

std::uint32_t SwiftParsedMessage::NewField(std::string_view qualifier, int fieldLine,
                                           std::span<const std::string_view> lines) {
  Thaw();
  // Pointers are re-synced even if an append below throws after Room has reallocated.
  SyncOnExit sync{*this};
  tree::TreeBuffers& b = *building_;
  const std::uint32_t index = NextIndex(b.items);
  // Reserving up front means the push_backs that follow cannot reallocate part-way through.
  Room(b.items, 1);
  Room(b.lines, lines.size());
  // Texts already held (in the text block or the value store) are placed
  // before anything is appended: appending may move the value store.
  tree::ItemRecord item;
  item.isField = true;
  item.fieldLine = fieldLine;
  // The field's lines are contiguous, starting at the current end of the line records.
  item.first = static_cast<std::uint32_t>(b.lines.size());
  item.count = static_cast<std::uint32_t>(lines.size());
  // The qualifier is resolved here, before the appends below, for the same reason as the lines.
  bool qualifierHeld = HeldText(qualifier, &item.qualifier);
  for (std::string_view line : lines) {
    tree::LineRecord record;
    // A length of kNone marks a line whose text must still be appended.
    if (!HeldText(line, &record.value)) record.value.length = tree::kNone;  // stored below
    b.lines.push_back(record);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    tree::LineRecord& record = b.lines[item.first + i];
    if (record.value.length == tree::kNone) record.value = AppendText(lines[i]);
  }
  // Held texts take their refs before this point; anything new is appended only now.
  if (!qualifierHeld) item.qualifier = AppendText(qualifier);
  b.items.push_back(item);
  return index;
}

std::uint32_t SwiftParsedMessage::NewSequence(std::uint32_t spec, int level) {
  Thaw();
  SyncOnExit sync{*this};
  // The index is taken before emplace_back, so it is the slot of the new record.
  const std::uint32_t index = NextIndex(building_->items);
  tree::ItemRecord& item = building_->items.emplace_back();
  item.spec = spec;
  item.level = static_cast<std::int16_t>(level);
  return index;
}

void SwiftParsedMessage::Attach(std::uint32_t item) {
  // itemCount_ is current because each builder syncs on exit.
  if (item >= itemCount_) THROW_SEXCEPTION("Cannot add an empty item to a message.");
  // Thawed because the link is written into a record.
  Thaw();
  // Top items form a singly linked list through next. lastTop_ makes each append O(1), and
  // topCount_ is the length that items() reads.
  if (lastTop_ == tree::kNone) {
    firstTop_ = item;
  } else {
    building_->items[lastTop_].next = item;
  }
  lastTop_ = item;
  ++topCount_;
}

void SwiftParsedMessage::Attach(std::uint32_t sequence, std::uint32_t item) {
  // Only a sequence can take children. Its first, last and count fields head its child list.
  if (item >= itemCount_ || sequence >= itemCount_ || items_[sequence].isField) {
    THROW_SEXCEPTION("Cannot add an empty item to a sequence.");
  }
  Thaw();
  std::vector<tree::ItemRecord>& items = building_->items;
  tree::ItemRecord& parent = items[sequence];
  if (parent.last == tree::kNone) {
    parent.first = item;
  } else {
    items[parent.last].next = item;
  }
  parent.last = item;
  ++parent.count;
}

void SwiftParsedMessage::AddAttribute(std::uint32_t line, std::string_view value, std::uint32_t label, int dataType,
                                      int detailNumber) {
  // Checked against lineCount_ before thawing, so a bad index changes nothing.
  if (line >= lineCount_) THROW_SEXCEPTION("Cannot add an attribute to a line that does not exist.");
  Thaw();
  SyncOnExit sync{*this};
  tree::TreeBuffers& b = *building_;
  const std::uint32_t index = NextIndex(b.attributes);
  Room(b.attributes, 1);
  tree::AttributeRecord attribute;
  attribute.value = StoreText(value);
  attribute.label = label;
  attribute.dataType = static_cast<std::uint8_t>(dataType);
  // Out-of-range numbers saturate: 40000 becomes 32767 and -40000 becomes -32768.
  attribute.number = static_cast<std::int16_t>(std::clamp<int>(
      detailNumber, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  b.attributes.push_back(attribute);
  // The attributes of a line are chained through next, in the order they were added.
  tree::LineRecord& owner = b.lines[line];
  if (owner.lastAttribute == tree::kNone) {
    owner.firstAttribute = index;
  } else {
    b.attributes[owner.lastAttribute].next = index;
  }
  owner.lastAttribute = index;
  ++owner.attributeCount;
}

void SwiftParsedMessage::ReserveTree(std::size_t items, std::size_t lines, std::size_t attributes) {
  Thaw();
  building_->items.reserve(building_->items.size() + items);
  building_->lines.reserve(building_->lines.size() + lines);
  building_->attributes.reserve(building_->attributes.size() + attributes);
  // Reserving may reallocate, so the pointers are repointed.
  Sync();
}

void SwiftParsedMessage::ClearTree() noexcept {
  // Frozen records stay in the storage (other copies may read them).
  if (building_) {
    // Building buffers are emptied but keep their capacity for reuse.
    building_->Clear();
    Sync();
  } else {
    items_ = nullptr;
    lines_ = nullptr;
    attributes_ = nullptr;
    values_ = nullptr;
    itemCount_ = lineCount_ = attributeCount_ = valuesSize_ = 0;
  }
  firstTop_ = lastTop_ = tree::kNone;
  topCount_ = 0;
}

// Builds an item and its whole subtree depth-first, leaving it unattached. A sequence's index is
// always lower than its children's.
std::uint32_t SwiftParsedMessage::AddDraft(const ItemDraft& draft) {
  if (const auto* field = std::get_if<FieldDraft>(&draft.item)) {
    std::vector<std::string_view> values;
    values.reserve(field->lines.size());
    for (const LineDraft& line : field->lines) values.push_back(line.value);
    const std::uint32_t index = NewField(field->qualifier, field->fieldLine, values);
    // Taken after NewField, which may have reallocated the items. AddAttribute below does not
    // touch items, so the reference stays valid.
    tree::ItemRecord& item = building_->items[index];
    // A field's spec carries an empty name; only sequences set one.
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
  // Each child is built and then linked, so children keep draft order.
  for (const ItemDraft& child : sequence.children) Attach(index, AddDraft(child));
  return index;
}

std::uint32_t SwiftParsedMessage::AddItem(const ItemDraft& draft) {
  const std::uint32_t index = AddDraft(draft);
  // Attached only after the whole subtree is built.
  Attach(index);
  return index;
}

std::uint32_t SwiftParsedMessage::AddChild(std::uint32_t sequence, const ItemDraft& draft) {
  // Checked before building, so an invalid sequence leaves no orphaned records.
  if (sequence >= itemCount_ || items_[sequence].isField) {
    THROW_SEXCEPTION("Cannot add an empty item to a sequence.");
  }
  const std::uint32_t index = AddDraft(draft);
  Attach(sequence, index);
  return index;
}
