#include "parser/model/MessageItem.h"

#include <utility>

#include "app/SException.h"

MessageItem& MessageItem::operator=(const MessageItem& other) {
  itemId = other.itemId;
  messageId = other.messageId;
  parentId = other.parentId;
  tag = other.tag;
  tagNo = other.tagNo;
  return *this;
}

MessageItem& MessageItem::operator=(MessageItem&& other) noexcept {
  itemId = std::move(other.itemId);
  messageId = std::move(other.messageId);
  parentId = std::move(other.parentId);
  tag = std::move(other.tag);
  tagNo = std::move(other.tagNo);
  return *this;
}

ItemList::ItemList(const ItemList& other) : std::vector<std::unique_ptr<MessageItem>>() {
  reserve(other.size());
  for (const auto& item : other) push_back(item ? item->Clone() : nullptr);
}

ItemList& ItemList::operator=(const ItemList& other) {
  if (this != &other) {
    ItemList copy(other);
    swap(copy);
  }
  return *this;
}

MessageItem& SequenceItem::AddChild(std::unique_ptr<MessageItem> item) {
  if (!item) THROW_SEXCEPTION("Cannot add an empty item to a sequence.");
  children.push_back(std::move(item));
  return *children.back();
}

FieldItem& SequenceItem::AddChild(FieldItem item) { return children.Append(std::move(item)); }

SequenceItem& SequenceItem::AddChild(SequenceItem item) { return children.Append(std::move(item)); }
