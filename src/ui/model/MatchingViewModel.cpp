/*
 * Holds the state of the page that compares a master and a compare import, and turns its commands
 * into calls on the match run and the grid. ConfirmSelection sets one row's imports and empties
 * the grid. MatchImports hands the selections, options and hooks to matching::RunMatch, which
 * reports status through Status and fills grid_ through the buildView hook. The context-menu,
 * export and balloon commands read grid_ and return values or empty optionals for the window to
 * show.
 */
#include "ui/model/MatchingViewModel.h"

#include <cstdio>
#include <fstream>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "model/SwiftParsedMessage.h"

namespace {

constexpr int kRangeMin = 1;
constexpr int kRangeMax = 99999;

// Line feeds as carriage return plus line feed, without doubling the
// carriage returns a text already had.
std::string WindowsLines(std::string_view text) {
  // First pass puts a carriage return before each line feed, so "a\nb" becomes "a\r\nb" and
  // "a\r\nb" becomes "a\r\r\nb".
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::string reduced;
  reduced.reserve(out.size());
  // Second pass folds each "\r\r\n" back to "\r\n", so a text that already had Windows line ends
  // keeps one carriage return per line; the index skips the two folded characters.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 3, "\r\r\n") == 0) {
      reduced += "\r\n";
      i += 2;
      continue;
    }
    reduced += out[i];
  }
  return reduced;
}

}  // namespace

MatchingViewModel::MatchingViewModel() : separator_(settings::AttributeSeparator()) {
  rangeTo = settings::MessageRangeTo();
}

void MatchingViewModel::Status(std::string_view text) {
  // The text is stored before onStatus runs, so a callback that reads statusText() already sees
  // it.
  status_ = std::string(text);
  if (onStatus) onStatus(text);
}

std::pair<std::tm, std::tm> MatchingViewModel::SelectRange(std::time_t now) const {
  if (lastRange_) return *lastRange_;
  std::tm to{};
  localtime_r(&now, &to);
  // The time frame is taken as whole days of seconds: with 7 the start is now minus 604800
  // seconds, converted to local time like the end.
  const std::time_t then = now - static_cast<std::time_t>(settings::TimeFrameForSelection()) * 24 * 60 * 60;
  std::tm from{};
  localtime_r(&then, &from);
  return {from, to};
}

void MatchingViewModel::ConfirmSelection(MatchingSelectionRow row, const std::vector<ChosenImport>& chosen,
                                         const std::tm& fromDay, const std::tm& toDay) {
  if (chosen.empty()) return;
  lastRange_ = std::make_pair(fromDay, toDay);
  // Grid and run result are cleared together, so no rows of the previous selection stay shown;
  // counters_ keeps its values.
  grid_.Clear();
  run_ = matching::MatchRunResult{};
  matching::MatchSelection& selection = row == MatchingSelectionRow::kMaster ? master_ : compare_;
  selection.importIds.clear();
  for (const ChosenImport& c : chosen) selection.importIds.push_back(c.id);
  // The row's label shows only the first file name, with ", ..." appended when more than one
  // import was chosen.
  selection.text = chosen.front().fileName + (chosen.size() > 1 ? ", ..." : "");
  const std::string_view prefix =
      row == MatchingSelectionRow::kMaster ? matchingviewtext::kMasterLog : matchingviewtext::kCompareLog;
  for (const ChosenImport& c : chosen) AppLog::Instance().Write(std::string(prefix) + c.id + " (" + c.fileName + ")");
}

std::string MatchingViewModel::RangeMessage() const {
  const bool ok = rangeFrom >= kRangeMin && rangeFrom <= kRangeMax && rangeTo >= kRangeMin && rangeTo <= kRangeMax;
  return ok ? std::string() : std::string(matchingviewtext::kRangeMessage);
}

bool MatchingViewModel::MatchImports(sql::DBInterface& db) {
  SettingsStore::Instance().SetInt(settings::kSectionApplication, settings::kMessageRangeTo, rangeTo);
  matching::MatchRunOptions options;
  // Only side 1 shows the compare rows; any other value means the master rows.
  options.side = side == 1 ? matching::MatchSide::kCompareRows : matching::MatchSide::kMasterRows;
  options.showMatched = showMatched;
  options.showUnmatched = showUnmatched;
  options.text.attributeSeparator = separator_;
  options.text.showKeys = showKeys;
  options.formats = GetDisplayFormats();
  MatchingGridSettings gridSettings = MatchingGridSettings::FromStore();
  gridSettings.limits = rowLimits;
  bool viewBuilt = false;
  matching::MatchRunHooks hooks;
  hooks.status = [this](std::string_view text) { Status(text); };
  hooks.busy = onBusy;
  // The hook captures gridSettings and viewBuilt by reference, so those references are valid only
  // during this call.
  hooks.buildView = [&](matching::MatchData& data, const matching::MatchComparer& comparer,
                        const matching::MatchRunOptions& o, matching::MatchCounters& counters) {
    viewBuilt = true;
    grid_.Fill(data, comparer, o, gridSettings, counters);
  };
  hooks.summary = [this](const std::string& text) { logView_ = text; };
  matching::MatchRunResult result = matching::RunMatch(db, master_, compare_, options, hooks);
  counters_ = result.counters;
  if (!result.completed) {
    // Counters are taken from every result, even a stopped one. A stopped run that already filled
    // the grid leaves it cleared with an empty run result; one that stopped earlier keeps the
    // previous grid and run.
    if (viewBuilt) {
      grid_.Clear();
      run_ = matching::MatchRunResult{};
    }
    return false;
  }
  run_ = std::move(result);
  return true;
}

void MatchingViewModel::ShowLevel(int level) {
  if (!HasRows()) return;
  grid_.ShowLevel(level);
}

bool MatchingViewModel::LinkedMessagesEnabled() const {
  return settings::PreProcessingDll() == matchingviewtext::kLinkedMessagesPlugin;
}

std::optional<std::string> MatchingViewModel::CopyCellValue(int row, int column) const {
  if (row < 0 || row >= grid_.RowCount() || column < 0 || column >= MatchingGrid::kColumns) return std::nullopt;
  return grid_.Cell(row, column);
}

std::optional<ReferenceMessageWindow> MatchingViewModel::ShowReferenceMessage(int focusedRow) const {
  const SwiftParsedMessage* message = grid_.MessageOf(focusedRow);
  // A window needs a row with a message and a comparer; when no reference message is found, it
  // still comes back with its title and an empty text.
  if (message == nullptr || grid_.comparer() == nullptr) return std::nullopt;
  ReferenceMessageWindow window;
  window.title = "Reference Message (Match Key: " + message->matchKey + ")";
  if (const SwiftParsedMessage* reference = grid_.comparer()->FindReferenceMessage(grid_.Row(focusedRow).message)) {
    std::string text(reference->BasicHeaderText());
    text += reference->ApplicationHeaderText();
    text += reference->UserHeaderText();
    text += reference->TextBlockText();
    window.text = WindowsLines(text);
  }
  return window;
}

std::string MatchingViewModel::ProposedExportName(const std::tm& today) {
  char name[64];
  // Month and day are not zero-padded; tm_year counts from 1900 and tm_mon from 0, hence the
  // additions.
  std::snprintf(name, sizeof name, "SwiftCompare-%d-%d-%d.csv", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  return name;
}

std::string MatchingViewModel::ExportPath(const std::string& chosen) {
  // Only the file name counts: a dot in a folder's name is no extension.
  const std::size_t slash = chosen.find_last_of("/\\");
  // With no separator the whole string is the file name; "out" becomes "out.csv", "a.b\out"
  // becomes "a.b\out.csv", and "out.txt" stays.
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return chosen.find('.', name) == std::string::npos ? chosen + ".csv" : chosen;
}

void MatchingViewModel::AppendCsv(std::string& out) const {
  for (int row = 0; row < grid_.RowCount(); ++row) {
    out += grid_.JoinedRow(row);
    out += matchingviewtext::kCsvLineEnd;
  }
}

bool MatchingViewModel::ExportData(const std::string& chosenPath) const {
  const std::string path = ExportPath(chosenPath);
  if (onBusy) onBusy(true);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (onBusy) onBusy(false);
    ShowWarning(std::string(matchingviewtext::kCantOpenFile) + path);
    return false;
  }
  std::string text;
  for (int row = 0; row < grid_.RowCount(); ++row) {
    text += grid_.JoinedRow(row);
    text += matchingviewtext::kCsvLineEnd;
    // Text is written in pieces of just over 1 MiB (1 << 20 = 1048576 bytes), so a large grid is
    // never held in memory as one string.
    if (text.size() > (1u << 20)) {
      out << text;
      text.clear();
    }
  }
  out << text;
  // Closing flushes the stream, so the check afterwards also catches failed writes; they get the
  // same can't-open warning.
  out.close();
  if (onBusy) onBusy(false);
  if (!out) {
    ShowWarning(std::string(matchingviewtext::kCantOpenFile) + path);
    return false;
  }
  return true;
}

std::optional<MatchingBalloon> MatchingViewModel::Balloon(int row, int column, const SwiftViewCodeTables& codes) const {
  if (!grid_.IsDataRow(row) || grid_.Row(row).kind == MatchingRowKind::kMessage) return std::nullopt;
  const bool qualifier = column == MatchingGrid::kQualifier;
  if (!qualifier && column != MatchingGrid::kColumnA) return std::nullopt;
  // The qualifier column looks in the qualifier codes, column A in the Swift codes; a missing
  // table or an empty cell gives no balloon.
  const CodeMap* table = qualifier ? codes.qualifierCodes : codes.swiftCodes;
  const std::string text = grid_.Cell(row, column);
  if (text.empty() || table == nullptr) return std::nullopt;
  const CodeRow* code = table->Find(text);
  if (code == nullptr) return std::nullopt;
  MatchingBalloon balloon;
  balloon.title = "Qualifier '" + text + "'";
  balloon.text = code->CodeLongDesc;
  const MatchingRow& r = grid_.Row(row);
  // For a field row, the long description of its message item replaces the code's description when
  // that is not empty.
  if (r.kind == MatchingRowKind::kField) {
    const SharedText description = grid_.MessageOf(row)->Item(r.item).longDescription();
    if (!description.empty()) balloon.text = description.str();
  }
  return balloon;
}
