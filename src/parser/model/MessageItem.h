// The item tree of a parsed text block: sequences (SequenceItem) holding
// fields (FieldItem) and sub-sequences, under the common base MessageItem.
//
// Ownership: a sequence owns its children and a message owns its top-level
// items, through ItemList (unique pointers). Copying an item or an ItemList
// copies the whole subtree (MessageItem::Clone); moving transfers it. Copies
// keep the ids of their originals; a newly constructed item gets a new id.
// Owner ids (messageId, parentId) stay empty when the parser builds the tree:
// containment is the ownership. isField is fixed by the concrete class.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parser/model/FieldLine.h"
#include "parser/model/SharedText.h"
#include "rules/ObjectId.h"

class FieldItem;
class SequenceItem;

class MessageItem {
 public:
  virtual ~MessageItem() = default;
  // A deep copy of the item and everything below it.
  virtual std::unique_ptr<MessageItem> Clone() const = 0;

  // The item as its concrete class, or nullptr when it is the other kind.
  FieldItem* AsField() noexcept;
  const FieldItem* AsField() const noexcept;
  SequenceItem* AsSequence() noexcept;
  const SequenceItem* AsSequence() const noexcept;

  ObjectId itemId = ObjectId::New();
  ObjectId messageId;
  ObjectId parentId;  // empty at the top of the text block
  std::string tag;    // field tag without colons, e.g. 16R
  std::string tagNo;  // FSMTagNo
  const bool isField;

 protected:
  explicit MessageItem(bool field) noexcept : isField(field) {}
  MessageItem(const MessageItem&) = default;
  MessageItem(MessageItem&&) noexcept = default;
  // Assignment stays within one concrete class, so isField is left alone.
  MessageItem& operator=(const MessageItem& other);
  MessageItem& operator=(MessageItem&& other) noexcept;
};

// Owned items in order; copies are deep.
class ItemList : public std::vector<std::unique_ptr<MessageItem>> {
 public:
  ItemList() = default;
  ItemList(const ItemList& other);
  ItemList(ItemList&&) noexcept = default;
  ItemList& operator=(const ItemList& other);
  ItemList& operator=(ItemList&&) noexcept = default;
  ~ItemList() = default;

  // Appends the item as an owned copy of its concrete class and returns it.
  template <class T>
  T& Append(T item) {
    auto owned = std::make_unique<T>(std::move(item));
    T& added = *owned;
    push_back(std::move(owned));
    return added;
  }
};

class FieldItem final : public MessageItem {
 public:
  FieldItem() noexcept : MessageItem(true) {}
  std::unique_ptr<MessageItem> Clone() const override { return std::make_unique<FieldItem>(*this); }

  std::string qualifier;  // four characters after the second colon, else empty
  SharedText shortDescription;
  SharedText longDescription;
  int level = 0;         // level of the enclosing sequence, 0 at top level
  int fieldLine = 0;     // field line of the text block where it starts (from 1)
  int qualifierSeq = 0;  // QLFLoadSeq of the qualifier's row, else 0
  std::vector<FieldLine> lines;
};

class SequenceItem final : public MessageItem {
 public:
  SequenceItem() noexcept : MessageItem(false) {}
  std::unique_ptr<MessageItem> Clone() const override { return std::make_unique<SequenceItem>(*this); }

  // Appends an owned child and returns it. A null pointer raises SException.
  MessageItem& AddChild(std::unique_ptr<MessageItem> item);
  FieldItem& AddChild(FieldItem item);
  SequenceItem& AddChild(SequenceItem item);

  std::string name;  // FSMContend of the opening row, or the repeated field's tag
  SharedText shortDescription;
  SharedText longDescription;
  int level = 0;  // FSMRepLevel: 1 main sequence, 2 sub-sequence
  ItemList children;
};

inline FieldItem* MessageItem::AsField() noexcept { return isField ? static_cast<FieldItem*>(this) : nullptr; }
inline const FieldItem* MessageItem::AsField() const noexcept {
  return isField ? static_cast<const FieldItem*>(this) : nullptr;
}
inline SequenceItem* MessageItem::AsSequence() noexcept {
  return isField ? nullptr : static_cast<SequenceItem*>(this);
}
inline const SequenceItem* MessageItem::AsSequence() const noexcept {
  return isField ? nullptr : static_cast<const SequenceItem*>(this);
}
