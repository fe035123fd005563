#include "ui/model/MatchingViewGrid.h"

#include <utility>

#include "base/MessageBox.h"
#include "base/AppColors.h"
#include "base/SettingsKeys.h"
#include "model/SwiftParsedMessage.h"
#include "ui/model/SwiftViewCells.h"

namespace {

constexpr std::string_view kTitles[] = {"Num", "Description", "Tag", "Qualifier"};
constexpr std::string_view kBlockNames[] = {"Basic Header Block", "Application Header Block", "User Header Block",
                                            "Message Trailer Block"};

std::string_view BlockText(const SwiftParsedMessage& m, int block) {
  switch (block) {
    case kBasicHeaderBlock: return m.BasicHeaderText();
    case kApplicationHeaderBlock: return m.ApplicationHeaderText();
    case kUserHeaderBlock: return m.UserHeaderText();
    default: return m.TrailerText();
  }
}

std::size_t ItemRowCount(const MessageItem& item) {
  std::size_t n = 1;
  if (const auto s = item.AsSequence()) {
    for (const MessageItem child : s->children()) n += ItemRowCount(child);
  } else if (const auto f = item.AsField()) {
    if (f->lines().size() > 1) n += f->lines().size();
  }
  return n;
}

std::uint8_t ClampLevel(int level) { return static_cast<std::uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level)); }

}  // namespace

MatchingGridSettings MatchingGridSettings::FromStore() {
  MatchingGridSettings s;
  s.showBlock[kBasicHeaderBlock] = settings::ShowBlock1();
  s.showBlock[kApplicationHeaderBlock] = settings::ShowBlock2();
  s.showBlock[kUserHeaderBlock] = settings::ShowBlock3();
  s.showBlock[kTrailerBlock] = settings::ShowBlock5();
  s.colours = GetAppColors();
  return s;
}

std::string MatchingFileNameOf(const std::string& selectionText) {
  const std::size_t slash = selectionText.find_last_of("\\/");
  return slash == std::string::npos ? selectionText : selectionText.substr(slash + 1);
}

void MatchingGrid::Clear() {
  data_ = nullptr;
  comparer_ = nullptr;
  rows_.clear();
  rows_.shrink_to_fit();
  texts_.clear();
  texts_.shrink_to_fit();
  folded_.clear();
  toggled_.clear();
  columnA_.clear();
  columnB_.clear();
}

void MatchingGrid::SetOther(MatchingRow& row, const matching::LineComparison& c) {
  row.otherText = texts_.size();
  row.otherLength = static_cast<std::uint32_t>(c.otherText.size());
  texts_ += c.otherText;
  row.state = static_cast<std::uint8_t>(c.state);
  row.hasState = true;
}

void MatchingGrid::AddFieldRows(const FieldItem& field, std::uint32_t message, bool topLevel,
                                const matching::MatchComparer& comparer, matching::MessageCounters& counters) {
  MatchingRow row;
  row.kind = MatchingRowKind::kField;
  row.message = message;
  row.item = field.index();
  row.level = ClampLevel(field.level() + 2);
  row.topLevel = topLevel;
  const LineRange lines = field.lines();
  if (lines.size() == 1) {
    const matching::LineComparison c = comparer.CompareLine(message, lines[0]);
    counters.differences += c.differences;
    counters.warnings += c.warnings;
    SetOther(row, c);
  }
  rows_.push_back(row);
  if (lines.size() <= 1) return;
  for (std::uint32_t n = 0; n < lines.size(); ++n) {
    MatchingRow lineRow;
    lineRow.kind = MatchingRowKind::kLine;
    lineRow.message = message;
    lineRow.item = field.index();
    lineRow.line = n;
    lineRow.level = ClampLevel(field.level() + 3);
    lineRow.topLevel = topLevel;
    const matching::LineComparison c = comparer.CompareLine(message, lines[n]);
    counters.differences += c.differences;
    counters.warnings += c.warnings;
    SetOther(lineRow, c);
    rows_.push_back(lineRow);
  }
}

void MatchingGrid::AddItems(const ItemRange& items, std::uint32_t message, bool topLevel,
                            const matching::MatchComparer& comparer, matching::MessageCounters& counters) {
  for (const MessageItem item : items) {
    if (const auto s = item.AsSequence()) {
      MatchingRow row;
      row.kind = MatchingRowKind::kSequence;
      row.message = message;
      row.item = s->index();
      row.level = ClampLevel(s->level() + 1);
      rows_.push_back(row);
      AddItems(s->children(), message, false, comparer, counters);
    } else if (const auto f = item.AsField()) {
      AddFieldRows(*f, message, topLevel, comparer, counters);
    }
  }
}

bool MatchingGrid::Fill(matching::MatchData& data, const matching::MatchComparer& comparer,
                        const matching::MatchRunOptions& options, const MatchingGridSettings& settings,
                        matching::MatchCounters& counters) {
  Clear();
  settings_ = settings;
  const matching::MatchSet& set = data.Rows();
  columnA_ = MatchingFileNameOf(data.RowSelection().text);
  columnB_ = MatchingFileNameOf(data.ReferenceSelection().text);

  // The levels first: the count is checked after each top-level item.
  std::vector<std::uint32_t> shown;
  std::size_t count = 0;
  for (std::uint32_t m = 0; m < set.size(); ++m) {
    if (!matching::IsShown(comparer, m, options.showMatched, options.showUnmatched)) continue;
    shown.push_back(m);
    const SwiftParsedMessage& message = set.Message(m);
    count += 1;
    for (int b = 0; b < kSwiftViewBlockCount; ++b) {
      if (settings.showBlock[b] && !BlockText(message, b).empty()) ++count;
    }
    bool over = count > settings.limits.checkLimit;
    for (const MessageItem item : message.items()) {
      if (over) break;
      count += ItemRowCount(item);
      over = count > settings.limits.checkLimit;
    }
    if (over || count > settings.limits.capacity) {
      ShowMessageTitled(std::string(swiftviewtext::kTooManyRowsText), std::string(swiftviewtext::kTooManyRowsCaption),
                        msgbox::kIconInformation);
      Clear();
      return false;
    }
  }

  data_ = &data;
  comparer_ = &comparer;
  rows_.reserve(count);
  data.rowCounters.assign(set.size(), matching::MessageCounters{});
  std::uint32_t number = 0;
  for (const std::uint32_t m : shown) {
    const SwiftParsedMessage& message = set.Message(m);
    matching::MessageCounters& mc = data.rowCounters[m];
    mc = matching::MessageCounters{};
    MatchingRow row;
    row.kind = MatchingRowKind::kMessage;
    row.message = m;
    row.number = ++number;
    row.level = 1;
    rows_.push_back(row);
    for (int b = 0; b < kSwiftViewBlockCount; ++b) {
      if (!settings.showBlock[b] || BlockText(message, b).empty()) continue;
      MatchingRow blockRow;
      blockRow.kind = MatchingRowKind::kBlock;
      blockRow.message = m;
      blockRow.block = static_cast<std::uint8_t>(b);
      blockRow.level = 2;
      rows_.push_back(blockRow);
    }
    AddItems(message.items(), m, true, comparer, mc);
    counters.differences += mc.differences;
    counters.warnings += mc.warnings;
    ++counters.messages;
  }
  folded_.assign(rows_.size(), 0);
  toggled_.assign(rows_.size(), 0);
  return true;
}

const SwiftParsedMessage* MatchingGrid::MessageOf(int row) const {
  if (!IsDataRow(row) || data_ == nullptr) return nullptr;
  return &data_->Rows().Message(Row(row).message);
}

int MatchingGrid::State(int row) const {
  if (!IsDataRow(row) || !Row(row).hasState) return -1;
  return Row(row).state;
}

std::string MatchingGrid::Cell(int row, int column) const {
  std::string out;
  if (column < 0 || column >= kColumns) return out;
  if (row == 0) {
    if (column < 4) return std::string(kTitles[column]);
    if (column == kColumnA) return columnA_;
    if (column == kColumnB) return columnB_;
    return "Diff";
  }
  if (!IsDataRow(row) || data_ == nullptr) return out;
  const MatchingRow& r = Row(row);
  const matching::MatchSet& set = data_->Rows();
  const SwiftParsedMessage& message = set.Message(r.message);
  switch (r.kind) {
    case MatchingRowKind::kMessage:
      if (column == kNum) out = std::to_string(r.number);
      if (column == kDescription) out = message.messageType + "  (" + message.description.str() + ")";
      if (column == kColumnA) out = "Match Key: " + message.matchKey;
      return out;
    case MatchingRowKind::kBlock:
      if (column == kDescription) out = kBlockNames[r.block];
      if (column == kColumnA) out = BlockText(message, r.block);
      return out;
    case MatchingRowKind::kSequence: {
      const SequenceItem s(&message, r.item);
      if (column == kDescription) out = s.shortDescription().str();
      if (column == kColumnA || column == kColumnB) out = s.name();
      return out;
    }
    case MatchingRowKind::kField:
    case MatchingRowKind::kLine: {
      const FieldItem f(&message, r.item);
      const bool field = r.kind == MatchingRowKind::kField;
      if (column == kDescription) {
        if (field) {
          out = f.shortDescription().str();
        } else {
          SwiftViewCells::AppendLineLabel(f, r.line, out);
        }
      }
      if (field && column == kTag) out = f.tag();
      if (field && column == kQualifier && f.qualifier().size() == 4) out = f.qualifier();
      if (column == kColumnA && r.hasState) {
        matching::AppendLineText(f.lines()[field ? 0 : r.line], set.keys[r.message], data_->format, out);
      }
      if (column == kColumnB && r.hasState) out = texts_.substr(r.otherText, r.otherLength);
      if (column == kDiff && r.hasState && r.state == matching::kDifferent) out = "Yes";
      return out;
    }
  }
  return out;
}

std::string MatchingGrid::JoinedRow(int row) const {
  std::string out;
  for (int column = 0; column < kColumns; ++column) {
    if (column > 0) out += ';';
    out += Cell(row, column);
  }
  return out;
}

SwiftViewCellStyle MatchingGrid::Style(int row, int column, const SwiftViewCodeTables& codes) const {
  SwiftViewCellStyle style;
  if (!IsDataRow(row) || column <= kNum || column >= kColumns) return style;
  const AppColors& c = settings_.colours;
  if (column == kColumnA && codes.swiftCodes) style.underline = codes.swiftCodes->Contains(Cell(row, column));
  if (column == kQualifier && codes.qualifierCodes) style.underline = codes.qualifierCodes->Contains(Cell(row, column));
  const MatchingRow& r = Row(row);
  if (r.level == 1) {
    style.background = c.topBackground;
    return style;
  }
  const bool tagColumn = column == kTag || column == kQualifier;
  if (HasChildren(row)) {
    style.background = c.detailBackground;
    if (tagColumn) style.foreground = c.detailSpecText;
    if (column == kColumnA) style.foreground = matchingcolour::kGrey;
    return style;
  }
  style.background = c.attributeBackground;
  if (tagColumn) style.foreground = c.detailSpecText;
  if (column == kColumnA) style.foreground = c.attributeText;
  if (column == kColumnB && r.hasState) {
    if (r.state == matching::kDifferent ||
        std::string_view(texts_).substr(r.otherText, r.otherLength) == matching::matchtext::kNotMatched) {
      style.background = matchingcolour::kDifference;
    } else if (r.state == matching::kMatchedByRule) {
      style.background = matchingcolour::kWarning;
    }
  }
  return style;
}

void MatchingGrid::ShowLevel(int level) {
  for (int row = 1; row <= DataRowCount(); ++row) {
    folded_[static_cast<std::size_t>(row - 1)] = (Level(row) >= level && HasChildren(row)) ? 1 : 0;
  }
}

void MatchingGrid::DoubleClick(int row, int column) {
  if (!IsDataRow(row) || column <= kNum || column >= kColumns) return;
  const auto i = static_cast<std::size_t>(row - 1);
  folded_[i] = toggled_[i] ? 0 : 1;
  toggled_[i] = toggled_[i] ? 0 : 1;
}

bool MatchingGrid::IsVisible(int row) const {
  if (row == 0) return true;
  if (!IsDataRow(row)) return false;
  int level = Level(row);
  for (int above = row - 1; above >= 1 && level > 1; --above) {
    const int l = Level(above);
    if (l < level) {
      if (IsFolded(above)) return false;
      level = l;
    }
  }
  return true;
}

std::vector<int> MatchingGrid::VisibleRows() const {
  std::vector<int> visible;
  int hiddenBelow = 256;  // rows deeper than this level are hidden
  for (int row = 1; row <= DataRowCount(); ++row) {
    const int level = Level(row);
    if (level <= hiddenBelow) hiddenBelow = 256;
    if (hiddenBelow != 256) continue;
    visible.push_back(row);
    if (IsFolded(row)) hiddenBelow = level;
  }
  return visible;
}
