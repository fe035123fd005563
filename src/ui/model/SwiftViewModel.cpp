#include "ui/model/SwiftViewModel.h"

#include <algorithm>
#include <utility>

#include "base/MessageBox.h"
#include "model/SwiftImport.h"
#include "ui/model/SwiftViewRows.h"

namespace {

class GridSink final : public SwiftViewRowSink {
 public:
  GridSink(std::vector<SwiftViewRow>& rows, std::vector<std::uint8_t>& levels,
           std::vector<SwiftViewModel::ShownMessage>& shown)
      : rows_(rows), levels_(levels), shown_(shown) {}

  bool Add(const SwiftViewRow& row, std::uint8_t level, const SwiftParsedMessage& message) override {
    if (row.kind == SwiftViewRowKind::kMessage) {
      shown_.push_back({&message, static_cast<int>(row.message) + 1, static_cast<std::uint32_t>(rows_.size())});
    }
    rows_.push_back(row);
    levels_.push_back(level);
    return true;
  }

 private:
  std::vector<SwiftViewRow>& rows_;
  std::vector<std::uint8_t>& levels_;
  std::vector<SwiftViewModel::ShownMessage>& shown_;
};

std::uint64_t MarkKey(int row, int column) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(column);
}

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

SwiftViewModel::SwiftViewModel(SettingsSource source, SwiftViewRowLimits limits)
    : source_(std::move(source)), limits_(limits) {
  if (!source_) source_ = &SwiftViewSettings::FromStore;
  settings_ = source_();
  separator_ = settings_.attributeSeparator;
  mode_ = settings_.mode;
  displayLevel_ = settings_.displayLevel;
}

SwiftViewModel::FillStatus SwiftViewModel::ShowImport(const SwiftImport* import) {
  import_ = import;
  return Fill(true);
}

SwiftViewModel::FillStatus SwiftViewModel::Refill() { return Fill(false); }

SwiftViewModel::FillStatus SwiftViewModel::ToggleViewMode() {
  mode_ = mode_ == SwiftViewMode::kCompact ? SwiftViewMode::kStandard : SwiftViewMode::kCompact;
  return Fill(false);
}

void SwiftViewModel::ClearGrid() {
  columnCount_ = 0;
  rows_.clear();
  rows_.shrink_to_fit();
  levels_.clear();
  levels_.shrink_to_fit();
  visible_.clear();
  visible_.shrink_to_fit();
  shown_.clear();
  toggled_.clear();
  marks_.clear();
  tree_.Clear();
}

SwiftViewModel::FillStatus SwiftViewModel::Fill(bool readMode) {
  SwiftViewSettings fresh = source_();
  if (readMode) mode_ = fresh.mode;
  fresh.mode = mode_;
  fresh.attributeSeparator = separator_;
  settings_ = std::move(fresh);
  displayLevel_ = settings_.displayLevel;
  const bool rejectedOnly = std::exchange(rejectedOnly_, false);
  ClearGrid();
  if (!import_) return FillStatus::kNoImport;

  SwiftViewRowOptions options;
  options.mode = mode_;
  std::copy(std::begin(settings_.showBlock), std::end(settings_.showBlock), std::begin(options.showBlock));
  options.rejectedOnly = rejectedOnly;
  options.limits = limits_;
  // Every level is known before a row is stored, so the rows are allocated once.
  const SwiftViewBuildResult counted = CountSwiftViewRows(*import_, options);
  if (counted.status != SwiftViewBuildStatus::kOk) {
    ShowMessageTitled(std::string(swiftviewtext::kTooManyRowsText), std::string(swiftviewtext::kTooManyRowsCaption),
                      msgbox::kIconInformation);
    return FillStatus::kTooManyRows;
  }
  rows_.reserve(counted.rows);
  levels_.reserve(counted.rows);
  shown_.reserve(counted.messages);
  GridSink sink(rows_, levels_, shown_);
  BuildSwiftViewRows(*import_, options, sink);
  columnCount_ = SwiftViewColumnCount(mode_);
  ShowLevel(displayLevel_);
  return FillStatus::kFilled;
}

std::string_view SwiftViewModel::ColumnTitle(int column) const {
  if (column < 0 || column >= columnCount_) return {};
  return SwiftViewColumnTitles(mode_)[static_cast<std::size_t>(column)];
}

const SwiftViewRow* SwiftViewModel::RowAt(int row) const {
  return InRange(row) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

int SwiftViewModel::Level(int row) const { return InRange(row) ? levels_[static_cast<std::size_t>(row)] : 0; }

bool SwiftViewModel::HasChildren(int row) const {
  if (!InRange(row)) return false;
  const auto r = static_cast<std::size_t>(row);
  return r + 1 < levels_.size() && levels_[r + 1] > levels_[r];
}

const SwiftViewModel::ShownMessage* SwiftViewModel::ShownOf(int row) const {
  if (!InRange(row)) return nullptr;
  return &shown_[rows_[static_cast<std::size_t>(row)].message];
}

void SwiftViewModel::AppendCellText(int row, int column, std::string& out) const {
  const ShownMessage* shown = ShownOf(row);
  if (!shown) return;
  Cells().AppendCell(rows_[static_cast<std::size_t>(row)], *shown->message, shown->number, column, out);
}

std::string SwiftViewModel::CellText(int row, int column) const {
  std::string out;
  AppendCellText(row, column, out);
  return out;
}

void SwiftViewModel::AppendJoinedRow(int row, std::string& out) const {
  const ShownMessage* shown = ShownOf(row);
  if (!shown) return;
  Cells().AppendJoinedRow(rows_[static_cast<std::size_t>(row)], *shown->message, shown->number, out);
}

SwiftViewCellStyle SwiftViewModel::CellStyle(int row, int column) const {
  const ShownMessage* shown = ShownOf(row);
  if (!shown) return {};
  const SwiftViewCells cells = Cells();
  SwiftViewCellStyle style = SwiftViewCellStyleOf({cells, settings_, codes_}, rows_[static_cast<std::size_t>(row)],
                                                  *shown->message, shown->number, HasChildren(row), column);
  if (style.background != swiftcolour::kPlatform && IsMarked(row, column)) style.background = swiftcolour::kFound;
  return style;
}

const SwiftViewTree& SwiftViewModel::Tree() const {
  if (tree_.empty() && !levels_.empty()) tree_.Build(levels_);
  return tree_;
}

int SwiftViewModel::ParentRow(int row) const { return Tree().Parent(row); }
int SwiftViewModel::ChildCount(int row) const { return Tree().ChildCount(row); }
int SwiftViewModel::ChildRow(int row, int n) const { return Tree().Child(row, n); }
int SwiftViewModel::RowInParent(int row) const { return Tree().RowInParent(row); }

void SwiftViewModel::ShowLevel(int level) {
  displayLevel_ = std::clamp(level, 0, 255);
  visible_.resize(levels_.size());
  for (std::size_t r = 0; r < levels_.size(); ++r) visible_[r] = levels_[r] <= displayLevel_ ? 1 : 0;
}

bool SwiftViewModel::IsRowVisible(int row) const {
  return InRange(row) && visible_[static_cast<std::size_t>(row)] != 0;
}

bool SwiftViewModel::IsExpanded(int row) const {
  return HasChildren(row) && visible_[static_cast<std::size_t>(row) + 1] != 0;
}

void SwiftViewModel::ToggleRow(int row) {
  if (!InRange(row)) return;
  ExpandRow(row, toggled_.count(static_cast<std::uint32_t>(row)) == 0);
}

void SwiftViewModel::ExpandRow(int row, bool expand) {
  if (!InRange(row)) return;
  const auto r = static_cast<std::uint32_t>(row);
  if (expand) {
    toggled_.insert(r);
  } else {
    toggled_.erase(r);
  }
  const std::uint8_t level = levels_[r];
  for (std::size_t below = r + 1; below < levels_.size() && levels_[below] > level; ++below) {
    visible_[below] = expand ? 1 : 0;
  }
}

int SwiftViewModel::MessageRowOf(int row) const {
  const ShownMessage* shown = ShownOf(row);
  return shown ? static_cast<int>(shown->firstRow) : -1;
}

const SwiftParsedMessage* SwiftViewModel::MessageOf(int row) const {
  const ShownMessage* shown = ShownOf(row);
  return shown ? shown->message : nullptr;
}

std::string SwiftViewModel::FormatTagNoOf(int row) const {
  const SwiftParsedMessage* message = MessageOf(row);
  if (!message) return {};
  for (auto it = message->errors.rbegin(); it != message->errors.rend(); ++it) {
    if (!it->expected.empty()) return it->expected;
  }
  return "1";
}

std::optional<SwiftViewTip> SwiftViewModel::ClickTip(int row, int column) const {
  const ShownMessage* shown = ShownOf(row);
  if (!shown || column < 0 || column >= columnCount_) return std::nullopt;
  const SwiftViewRow& r = rows_[static_cast<std::size_t>(row)];
  if (r.kind == SwiftViewRowKind::kMessage && !shown->message->errorText.empty()) {
    return SwiftViewTip{std::string(swiftviewtext::kErrorTipTitle), std::string(FirstLine(shown->message->errorText)),
                        2};
  }
  const bool compact = mode_ == SwiftViewMode::kCompact;
  const bool codeColumn = compact ? (column == 3 || column == 4) : column == 2;
  if (!codeColumn) return std::nullopt;
  const bool qualifier = compact && column == 3;
  const CodeMap* table = qualifier ? codes_.qualifierCodes : codes_.swiftCodes;
  if (!table) return std::nullopt;
  const std::string text = CellText(row, column);
  const CodeRow* code = table->Find(text);
  if (!code) return std::nullopt;
  SwiftViewTip tip;
  tip.title = (qualifier ? "Qualifier '" : "Code word '") + text + "'";
  tip.text = code->CodeLongDesc;
  if (qualifier && r.kind == SwiftViewRowKind::kField) {
    const SharedText description = shown->message->Item(r.item).longDescription();
    if (!description.empty()) tip.text = description.str();
  }
  tip.anchorColumn = column;
  return tip;
}

void SwiftViewModel::KeepMessages(std::span<const std::uint8_t> keep) {
  std::vector<SwiftViewRow> rows;
  std::vector<std::uint8_t> levels;
  std::vector<ShownMessage> shown;
  for (std::size_t m = 0; m < shown_.size(); ++m) {
    if (m < keep.size() && keep[m] == 0) continue;
    const std::size_t begin = shown_[m].firstRow;
    const std::size_t end = m + 1 < shown_.size() ? shown_[m + 1].firstRow : rows_.size();
    ShownMessage moved = shown_[m];
    moved.firstRow = static_cast<std::uint32_t>(rows.size());
    const auto index = static_cast<std::uint32_t>(shown.size());
    shown.push_back(moved);
    for (std::size_t r = begin; r < end; ++r) {
      rows.push_back(rows_[r]);
      rows.back().message = index;
      levels.push_back(levels_[r]);
    }
  }
  rows_ = std::move(rows);
  levels_ = std::move(levels);
  shown_ = std::move(shown);
  toggled_.clear();
  marks_.clear();
  tree_.Clear();
  ShowLevel(displayLevel_);
}

void SwiftViewModel::MarkFound(int row, int column) {
  if (InRange(row) && column > 0 && column < columnCount_) marks_.insert(MarkKey(row, column));
}

bool SwiftViewModel::IsMarked(int row, int column) const { return marks_.count(MarkKey(row, column)) != 0; }

void SwiftViewModel::ReapplyColours() {
  settings_.colours = source_().colours;
  marks_.clear();
}
