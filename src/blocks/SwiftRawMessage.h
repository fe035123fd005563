// SwiftRawMessage and SwiftRawMessageList: the messages of one file as the
// block splitter found them: the texts of their five blocks, their type,
// addresses and place in the file.
//
// A record is either a message (broken == false) or a broken piece: input
// from a "{" up to the next "{1:" that does not form a whole message (an
// unclosed or misordered block, a stray or nested brace, an overlong block,
// a block before any basic header). Pieces stand in file order between the
// messages so that nothing in a file goes unreported; pieceText holds the
// raw bytes, brokenReason one of the texts of namespace brokenreason. Blocks
// that were read before the piece broke may be set; they are informational.
//
// Ownership: the list owns its records and the block texts. A block text is a
// view into the list's storage; it stays valid until the list is cleared,
// moved from or destroyed. A block that was not read is absent (nullopt);
// copy what you keep beyond the list's life.
//
// Records are appended at the end and never move, so `next` links and
// pointers to records stay valid for the list's life. Not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/BlockArena.h"

namespace brokenreason {
inline constexpr char kTextBlockNotClosed[] = "text block not closed";
inline constexpr char kNestedBraces[] = "nested braces";
inline constexpr char kStrayClosingBrace[] = "stray closing brace";
inline constexpr char kBlockTooLong[] = "block longer than 40,001 characters";
inline constexpr char kNoBasicHeader[] = "block without basic header";
inline constexpr char kBlocksOutOfOrder[] = "blocks out of order";
inline constexpr char kTextBlockMissing[] = "text block missing";
// The trailer of a complete message does not close; the message itself is
// kept, the trailer and what follows it become a piece of their own.
inline constexpr char kTrailerNotClosed[] = "trailer not closed";
}  // namespace brokenreason

struct SwiftRawMessage {
  static constexpr std::size_t kPieceTextLimit = std::size_t{1} << 20;

  int number = 0;  // position in the list, from 0
  // The two flags of a broken piece sit here, where they fill padding.
  bool broken = false;
  bool pieceTruncated = false;       // the piece was longer than pieceText
  std::string messageType;           // e.g. "515"
  std::string ltIdentifier;          // logical terminal address of block 1
  std::string correspondentAddress;  // receiver (input) or sender (output)
  std::string inputDate;             // output messages only

  std::optional<std::string_view> basicHeaderBlock;
  std::optional<std::string_view> applicationHeaderBlock;
  std::optional<std::string_view> userHeaderBlock;
  std::optional<std::string_view> textBlock;
  std::optional<std::string_view> trailerBlock;

  std::int64_t startOffset = 0;       // just after the "{" of "{1:"
  std::int64_t textEndOffset = 0;     // just after the "}" closing block 4
  std::int64_t trailerEndOffset = 0;  // just after the "}" closing block 5
  std::int64_t length = 0;

  std::int64_t pieceOffset = 0;  // 0-based offset of the piece's first byte, its "{"
  // Raw bytes of the piece, up to the next "{1:" or the end of the input,
  // trailing blanks and line ends trimmed; at most kPieceTextLimit bytes.
  std::string_view pieceText;
  std::string brokenReason;  // a text of namespace brokenreason

  SwiftRawMessage* next = nullptr;
};

class SwiftRawMessageList {
 public:
  SwiftRawMessageList() = default;
  ~SwiftRawMessageList() { Clear(); }
  SwiftRawMessageList(const SwiftRawMessageList&) = delete;
  SwiftRawMessageList& operator=(const SwiftRawMessageList&) = delete;
  // The moved-from list is left empty.
  SwiftRawMessageList(SwiftRawMessageList&& other) noexcept;
  SwiftRawMessageList& operator=(SwiftRawMessageList&& other) noexcept;

  int count() const { return count_; }
  SwiftRawMessage* first() const { return first_; }
  SwiftRawMessage* last() const { return last_; }

  // Moves the record to the end of the list; its number becomes its position.
  SwiftRawMessage& Append(SwiftRawMessage&& message);
  // Removes the last record (REQUIRES: count() > 0) and returns it; its texts
  // stay in the list's storage.
  SwiftRawMessage TakeLast();
  // Frees every record and block text.
  void Clear();

  // Storage of the block texts (the splitter writes them here).
  BlockArena& texts() { return texts_; }
  // Bytes held for records and texts.
  std::size_t MemoryUsed() const;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SwiftRawMessage;
    using difference_type = std::ptrdiff_t;
    using pointer = const SwiftRawMessage*;
    using reference = const SwiftRawMessage&;
    explicit Iterator(const SwiftRawMessage* at = nullptr) : at_(at) {}
    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    Iterator& operator++() {
      at_ = at_->next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      at_ = at_->next;
      return was;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const SwiftRawMessage* at_;
  };
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(); }

 private:
  struct RecordChunk {
    SwiftRawMessage* records = nullptr;
    std::size_t bytes = 0;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  std::vector<RecordChunk> records_;
  int count_ = 0;
  SwiftRawMessage* first_ = nullptr;
  SwiftRawMessage* last_ = nullptr;
  BlockArena texts_;
};
