#include "ui/model/SwiftViewRows.h"

#include <span>

#include "model/SwiftImport.h"

namespace {

constexpr int kHeaderValueCounts[kSwiftViewBlockCount] = {5, 10, 5, 9};

std::uint8_t LevelByte(int level) { return level > 255 ? 255 : static_cast<std::uint8_t>(level); }

bool HasBlock(const SwiftParsedMessage& message, int block) {
  switch (block) {
    case kBasicHeaderBlock: return !message.BasicHeaderText().empty();
    case kApplicationHeaderBlock: return !message.ApplicationHeaderText().empty();
    case kUserHeaderBlock: return !message.UserHeaderText().empty();
    default: return !message.TrailerText().empty();
  }
}

class Walk {
 public:
  Walk(const SwiftViewRowOptions& options, SwiftViewRowSink& sink)
      : options_(options), sink_(sink), budget_(options.limits) {}

  SwiftViewBuildResult Run(std::span<const SwiftParsedMessage> messages, std::uint32_t firstOrdinal = 0) {
    SwiftViewBuildResult result;
    std::uint32_t shown = firstOrdinal;
    for (const SwiftParsedMessage& message : messages) {
      if (options_.rejectedOnly && message.loadError == 0) continue;
      message_ = &message;
      ordinal_ = shown++;
      if (!Message() || !budget_.WithinCheckLimit()) break;
    }
    result.status = status_ == SwiftViewBuildStatus::kOk && !budget_.WithinCheckLimit()
                        ? SwiftViewBuildStatus::kTooManyRows
                        : status_;
    result.rows = budget_.count();
    result.messages = shown - firstOrdinal;
    return result;
  }

 private:
  bool Emit(SwiftViewRowKind kind, int level, std::uint32_t item = 0, std::uint32_t line = 0,
            std::uint32_t index = 0, std::uint8_t block = 0) {
    if (!budget_.Take()) {
      status_ = SwiftViewBuildStatus::kTooManyRows;
      return false;
    }
    SwiftViewRow row;
    row.item = item;
    row.message = ordinal_;
    row.line = line;
    row.index = index;
    row.kind = kind;
    row.block = block;
    if (!sink_.Add(row, LevelByte(level), *message_)) {
      status_ = SwiftViewBuildStatus::kStopped;
      return false;
    }
    return true;
  }

  bool Message() {
    if (!Emit(SwiftViewRowKind::kMessage, 1)) return false;
    const bool compact = options_.mode == SwiftViewMode::kCompact;
    for (int block = 0; block < kSwiftViewBlockCount; ++block) {
      if (!options_.showBlock[block]) continue;
      const auto b = static_cast<std::uint8_t>(block);
      if (compact) {
        if (HasBlock(*message_, block) && !Emit(SwiftViewRowKind::kHeaderBlock, 2, 0, 0, 0, b)) return false;
        continue;
      }
      // Standard and extended modes show every block's rows, present or not.
      if (!Emit(SwiftViewRowKind::kHeaderBlock, 2, 0, 0, 0, b)) return false;
      for (int value = 0; value < kHeaderValueCounts[block]; ++value) {
        if (!Emit(SwiftViewRowKind::kHeaderValue, 3, 0, 0, static_cast<std::uint32_t>(value), b)) return false;
      }
    }
    for (const MessageItem item : message_->items()) {
      if (!Item(item, 2)) return false;
      if (!budget_.WithinCheckLimit()) {
        status_ = SwiftViewBuildStatus::kTooManyRows;
        return false;
      }
    }
    return true;
  }

  bool Item(const MessageItem& item, int level) {
    if (const auto sequence = item.AsSequence()) {
      if (!Emit(SwiftViewRowKind::kSequence, level, item.index())) return false;
      for (const MessageItem child : sequence->children()) {
        if (!Item(child, level + 1)) return false;
      }
      return true;
    }
    return Field(*item.AsField(), level);
  }

  bool Field(const FieldItem& field, int level) {
    const std::uint32_t item = field.index();
    if (!Emit(SwiftViewRowKind::kField, level, item)) return false;
    const LineRange lines = field.lines();
    const std::size_t lineCount = lines.size();
    if (options_.mode == SwiftViewMode::kCompact) {
      if (lineCount <= 1) return true;
      for (std::size_t l = 0; l < lineCount; ++l) {
        if (!Emit(SwiftViewRowKind::kLine, level + 1, item, static_cast<std::uint32_t>(l))) return false;
      }
      return true;
    }
    for (std::size_t l = 0; l < lineCount; ++l) {
      int attributeLevel = level + 1;
      if (lineCount > 1) {
        if (!Emit(SwiftViewRowKind::kLine, level + 1, item, static_cast<std::uint32_t>(l))) return false;
        attributeLevel = level + 2;
      }
      const std::size_t attributes = lines[l].attributes().size();
      for (std::size_t a = 0; a < attributes; ++a) {
        if (!Emit(SwiftViewRowKind::kAttribute, attributeLevel, item, static_cast<std::uint32_t>(l),
                  static_cast<std::uint32_t>(a))) {
          return false;
        }
      }
    }
    return true;
  }

  const SwiftViewRowOptions& options_;
  SwiftViewRowSink& sink_;
  SwiftViewRowBudget budget_;
  SwiftViewBuildStatus status_ = SwiftViewBuildStatus::kOk;
  const SwiftParsedMessage* message_ = nullptr;
  std::uint32_t ordinal_ = 0;
};

class CountingSink final : public SwiftViewRowSink {
 public:
  bool Add(const SwiftViewRow&, std::uint8_t, const SwiftParsedMessage&) override { return true; }
};

}  // namespace

SwiftViewBuildResult BuildSwiftViewRows(const SwiftImport& import, const SwiftViewRowOptions& options,
                                        SwiftViewRowSink& sink) {
  return Walk(options, sink).Run(import.messages);
}

SwiftViewBuildResult CountSwiftViewRows(const SwiftImport& import, const SwiftViewRowOptions& options) {
  CountingSink sink;
  return Walk(options, sink).Run(import.messages);
}

SwiftViewBuildResult BuildSwiftViewRows(std::span<const SwiftParsedMessage> messages, std::uint32_t firstOrdinal,
                                        const SwiftViewRowOptions& options, SwiftViewRowSink& sink) {
  return Walk(options, sink).Run(messages, firstOrdinal);
}

int SwiftViewHeaderValueCount(int block) {
  return block >= 0 && block < kSwiftViewBlockCount ? kHeaderValueCounts[block] : 0;
}
