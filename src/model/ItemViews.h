// Views of a parsed message's item tree: MessageItem (a field or a sequence),
// FieldItem, SequenceItem, FieldLine and LineAttribute, and the ranges that
// walk them.
//
// A view is a message pointer and a record index, copied by value and valid
// while its message stays in place (moving or destroying the message ends it;
// adding items does not). Texts returned as string_view stay valid while the
// message is neither changed nor moved: adding items may move its value store.
// Member functions are defined in SwiftParsedMessage.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "model/MessageTree.h"
#include "base/SharedText.h"

class SwiftParsedMessage;
class FieldItem;
class SequenceItem;

class LineAttribute {
 public:
  LineAttribute(const SwiftParsedMessage* message, std::uint32_t index, int messageLine) noexcept
      : message_(message), index_(index), messageLine_(messageLine) {}

  std::string_view value() const;
  SharedText description() const;  // FLDItemLabel or MLNDesc
  SharedText refKey() const;       // stored as ATRRefKey
  int dataType() const;            // data type code (0 String ... 6 Currency)
  int number() const;              // FLDSeqNum or MLNDetailSeq; may have gaps
  int messageLine() const noexcept { return messageLine_; }  // fieldLine of the field
  std::uint32_t index() const noexcept { return index_; }

 private:
  const SwiftParsedMessage* message_;
  std::uint32_t index_;
  int messageLine_;
};

// Items or attributes chained by their next links.
template <class View>
class LinkedRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = View;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = View;

    iterator() = default;
    iterator(const SwiftParsedMessage* message, std::uint32_t index, int extra) noexcept
        : message_(message), index_(index), extra_(extra) {}
    View operator*() const { return View(message_, index_, extra_); }
    iterator& operator++();
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.index_ == b.index_; }

   private:
    const SwiftParsedMessage* message_ = nullptr;
    std::uint32_t index_ = tree::kNone;
    int extra_ = 0;
  };

  LinkedRange(const SwiftParsedMessage* message, std::uint32_t first, std::uint32_t count, int extra) noexcept
      : message_(message), first_(first), count_(count), extra_(extra) {}
  iterator begin() const noexcept { return iterator(message_, first_, extra_); }
  iterator end() const noexcept { return iterator(); }
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  // Walks the chain: O(n).
  View operator[](std::size_t n) const {
    iterator it = begin();
    while (n-- > 0) ++it;
    return *it;
  }
  View front() const { return *begin(); }
  View back() const { return (*this)[count_ - 1]; }

 private:
  const SwiftParsedMessage* message_;
  std::uint32_t first_;
  std::uint32_t count_;
  int extra_;
};

using AttributeRange = LinkedRange<LineAttribute>;

class FieldLine {
 public:
  FieldLine(const SwiftParsedMessage* message, std::uint32_t index, int lineNumber, int fieldLine) noexcept
      : message_(message), index_(index), lineNumber_(lineNumber), fieldLine_(fieldLine) {}

  // The line without its carriage return; on the first line only what follows
  // the field tag.
  std::string_view value() const;
  int lineNumber() const noexcept { return lineNumber_; }  // 1-based within the field
  AttributeRange attributes() const;
  std::uint32_t index() const noexcept { return index_; }

 private:
  const SwiftParsedMessage* message_;
  std::uint32_t index_;
  int lineNumber_;
  int fieldLine_;
};

// The lines of a field: contiguous records.
class LineRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FieldLine;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = FieldLine;

    iterator() = default;
    iterator(const SwiftParsedMessage* message, std::uint32_t first, std::uint32_t n, int fieldLine) noexcept
        : message_(message), first_(first), n_(n), fieldLine_(fieldLine) {}
    FieldLine operator*() const noexcept {
      return FieldLine(message_, first_ + n_, static_cast<int>(n_) + 1, fieldLine_);
    }
    iterator& operator++() noexcept {
      ++n_;
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator before = *this;
      ++n_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.n_ == b.n_; }

   private:
    const SwiftParsedMessage* message_ = nullptr;
    std::uint32_t first_ = 0;
    std::uint32_t n_ = 0;
    int fieldLine_ = 0;
  };

  LineRange(const SwiftParsedMessage* message, std::uint32_t first, std::uint32_t count, int fieldLine) noexcept
      : message_(message), first_(first), count_(count), fieldLine_(fieldLine) {}
  iterator begin() const noexcept { return iterator(message_, first_, 0, fieldLine_); }
  iterator end() const noexcept { return iterator(message_, first_, count_, fieldLine_); }
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  FieldLine operator[](std::size_t n) const noexcept {
    return FieldLine(message_, first_ + static_cast<std::uint32_t>(n), static_cast<int>(n) + 1, fieldLine_);
  }
  FieldLine front() const noexcept { return (*this)[0]; }
  FieldLine back() const noexcept { return (*this)[count_ - 1]; }

 private:
  const SwiftParsedMessage* message_;
  std::uint32_t first_;
  std::uint32_t count_;
  int fieldLine_;
};

class MessageItem {
 public:
  MessageItem(const SwiftParsedMessage* message, std::uint32_t index, int = 0) noexcept
      : message_(message), index_(index) {}

  bool isField() const;
  std::string_view tag() const;    // field tag without colons, e.g. 16R
  std::string_view tagNo() const;  // FSMTagNo
  int level() const;               // fields: of the enclosing sequence; sequences: FSMRepLevel
  SharedText shortDescription() const;
  SharedText longDescription() const;
  std::optional<FieldItem> AsField() const;
  std::optional<SequenceItem> AsSequence() const;

  const SwiftParsedMessage& message() const noexcept { return *message_; }
  std::uint32_t index() const noexcept { return index_; }
  friend bool operator==(const MessageItem& a, const MessageItem& b) noexcept {
    return a.message_ == b.message_ && a.index_ == b.index_;
  }

 protected:
  const tree::ItemRecord& record() const;
  const ItemSpec& spec() const;

  const SwiftParsedMessage* message_;
  std::uint32_t index_;
};

using ItemRange = LinkedRange<MessageItem>;

class FieldItem : public MessageItem {
 public:
  using MessageItem::MessageItem;

  std::string_view qualifier() const;  // four characters after the second colon, else empty
  int fieldLine() const;               // field line of the text block where it starts (from 1)
  int qualifierSeq() const;            // QLFLoadSeq of the qualifier's row, else 0
  LineRange lines() const;
};

class SequenceItem : public MessageItem {
 public:
  using MessageItem::MessageItem;

  std::string_view name() const;  // FSMContend of the opening row, or the repeated field's tag
  ItemRange children() const;
};
