// DatabaseViewModel: the Database View page as a view model: the list of
// stored imports or of stored messages of a date range with its filters, the
// settings the page keeps, loading a stored import or message into the
// page's own import for the Swift View and the File View, the related
// messages of a message, and the deletion of imports. No window: an adapter
// draws the controls and the grid from here and forwards the commands; what
// the page asks of the other pages goes through DatabaseViewHost, whose
// methods default to doing nothing.
//
// Questions (the 500-message question, the deletions) go through the
// message-box presenter: Yes/OK goes on, No/Cancel ends the command; a batch
// presenter (answer 0) counts as confirmed.
//
// Failures: a query that fails (an invalid regular expression included) is
// shown as a warning and the previous list stays. A load that fails (the
// import was deleted meanwhile, a document that cannot be read) is shown as
// a warning and the Swift View is left empty. A deletion that fails is shown
// as a warning; the list is refilled when anything was deleted.
//
// Ownership: the model owns its lists and its own import (what the Swift
// View shows); that import stays at its address until the next load, before
// which the host is told ClearSwiftView. The database and the host are not
// owned and must outlive the model. Single-threaded.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/SwiftImport.h"

namespace sql {
class DBInterface;
}

namespace dbviewtext {
inline constexpr std::string_view kCaption = "Database View";
inline constexpr std::string_view kLoadQuestion =
    "This import has %d messages.\nDo You really want to load it from the database?";
inline constexpr std::string_view kLoadCaption = "Load data import from database.";
inline constexpr std::string_view kSelectFirst = "Please select first an Import.";
inline constexpr std::string_view kUserInformation = "User information";
inline constexpr std::string_view kDeleteQuestion = "OK to delete all records from import\n";
inline constexpr std::string_view kDeleteQuestionEnd = " ?";
inline constexpr std::string_view kDeleteCaption = "Delete Import from Database";
inline constexpr std::string_view kDeleteAllQuestion = "OK to delete this imports from Database?\n";
inline constexpr std::string_view kDeleteAllCaption = "Delete Imports shown in View";
inline constexpr std::string_view kFileNameLabel = "File name contains";
inline constexpr std::string_view kTypeLabel = "Type (e.g. MT515)";
inline constexpr std::string_view kFilterParts[] = {"Text block contains", "Sender is", "Receiver is"};
}  // namespace dbviewtext

enum class DatabaseListMode { kImports = 0, kMessages = 1 };

// Pages the Database View switches to.
enum class DatabaseViewPage { kDatabase, kSwiftView, kFileView };

// Controls whose presence depends on the list mode.
enum class DatabaseViewControl {
  kFileNameLabel,     // "File name contains" (import list)
  kFilterPartChoice,  // "Text block contains" / "Sender is" / "Receiver is" (message list)
  kTypeFilter,        // "Type (e.g. MT515)" and its box (message list)
  kShowImport,        // "Show Import" (import list)
  kDeleteSelected,    // "Delete Selected" (import list)
  kDeleteAllShown,    // "Delete all shown Imports" (import list)
};

// Context menu entries.
enum class DatabaseViewMenu {
  kShowAllMessages,      // "Show all messages"
  kShowSelectedMessage,  // "Show selected message"
  kShowRelated,          // "Show all related messages"
  kShowAllInSwiftView,   // "Show all in Swift View"
  kShowSelectedImport,   // "Show selected import"
  kCloseMenu,            // "Close Menu"
};

class DatabaseViewHost {
 public:
  virtual ~DatabaseViewHost() = default;
  // The grid's columns and rows were rebuilt (mode switch or new list).
  virtual void RowsRebuilt() {}
  virtual void ActivatePage(DatabaseViewPage /*page*/) {}
  virtual void ClearSwiftView() {}
  virtual void SetWaitCursor(bool /*on*/) {}
  // The progress bar across the Swift View (ProgressBarRect); shown, then
  // advanced, then hidden.
  virtual void ShowProgress(bool /*visible*/) {}
  virtual void Progress(std::int64_t /*position*/, std::int64_t /*range*/) {}
  // File View: this text (a stored message file, or one message's blocks),
  // for FileViewModel::ShowText.
  virtual void ShowFileText(const std::string& /*text*/) {}
  // Swift View: fill the grid with the import and take the focus.
  virtual void ShowImport(const SwiftImport& /*import*/) {}
};

struct ProgressBarRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class DatabaseViewModel {
 public:
  static constexpr int kDefaultRowLimit = 1000;
  // Imports with more messages ask before they load.
  static constexpr int kLoadQuestionAbove = 500;

  enum class LoadResult {
    kLoaded,       // the own import holds it; the views were asked to show it
    kDeclined,     // the user said No
    kNoSelection,  // nothing selected or focused
    kFailed,       // shown as a warning; the Swift View is empty
  };
  enum class DeleteResult { kDeleted, kCancelled, kNoSelection, kFailed };

  // Reads the page's settings and the date range (today minus
  // TimeFrameForSelection days to today); does not query yet (Open).
  explicit DatabaseViewModel(sql::DBInterface& database);
  DatabaseViewModel(const DatabaseViewModel&) = delete;
  DatabaseViewModel& operator=(const DatabaseViewModel&) = delete;

  void SetHost(DatabaseViewHost* host) { host_ = host; }

  // Opening the page: notes whether tMsgRef exists and fills the list of the
  // mode. False when the query failed (shown).
  bool Open();
  // The page is destroyed: DatabaseFilterMessageType, DatabaseFilterType and
  // DatabaseMessageView go back to the settings.
  void Close() const;

  // --- Page state ---
  DatabaseListMode Mode() const { return mode_; }
  // Switching the radio buttons refills the list of the new mode.
  bool SetMode(DatabaseListMode mode);
  const std::tm& FromDate() const { return from_; }
  const std::tm& ToDate() const { return to_; }
  void SetDateRange(const std::tm& from, const std::tm& to);
  // The file name fragment (import list) or the regular expression (message list).
  const std::string& FilterText() const { return filterText_; }
  void SetFilterText(std::string text) { filterText_ = std::move(text); }
  // The text box lost the focus: FilterInputName is written in import-list mode.
  void FilterTextFocusLost() const;
  // 0 text block, 1 sender, 2 receiver; other values are taken as 0.
  int FilterPart() const { return filterPart_; }
  void SetFilterPart(int part);
  const std::string& TypeFilter() const { return typeFilter_; }
  void SetTypeFilter(std::string type) { typeFilter_ = std::move(type); }
  int RowLimit() const { return rowLimit_; }
  void SetRowLimit(int limit) { rowLimit_ = limit; }
  bool ReferencesAvailable() const { return references_; }
  bool IsShown(DatabaseViewControl control) const;
  // The text of the label or choice box in front of the filter text box.
  std::string FilterLabel() const;

  // --- The grid ---
  int ColumnCount() const;
  std::string ColumnTitle(int column) const;
  int ColumnWidth(int column) const;
  int RowCount() const;
  // Row numbers from 1 in column 0; "" out of range.
  std::string CellText(int row, int column) const;
  const std::vector<SwiftImport>& Imports() const { return imports_; }
  const std::vector<SwiftParsedMessage>& Messages() const { return messages_; }
  // The focused row (-1: none); set by clicks.
  int FocusedRow() const { return focusedRow_; }
  void SetFocusedRow(int row) { focusedRow_ = row; }
  // The import id chosen by the last double click ("" when none).
  const std::string& SelectedImportId() const { return selectedImportId_; }

  // --- Commands ---
  // "Refresh View" and "Show all messages": the list of the mode anew.
  bool Refresh();
  // Double click on a row: an import row becomes the selected import and is
  // loaded; a message row is loaded.
  LoadResult RowDoubleClicked(int row);
  // "Show Import" and "Show selected import": the selected import (with the
  // same question as a double click).
  LoadResult ShowSelectedImport();
  // "Show selected message": the focused message.
  LoadResult ShowSelectedMessage();
  // "Show all related messages": the list becomes the messages linked to the
  // focused one. False (nothing changes) without tMsgRef, without a focused
  // message or when the query failed.
  bool ShowRelatedMessages();
  // "Show all in Swift View": every listed message that carries its
  // document, as one import.
  LoadResult ShowAllInSwiftView();
  bool IsEnabled(DatabaseViewMenu entry) const;
  // "Delete Selected": the focused import, after the question.
  DeleteResult DeleteSelected();
  // "Delete all shown Imports": every listed import, after the question.
  DeleteResult DeleteAllShown();

  // --- What was loaded ---
  // The page's own import, shown by the Swift View.
  const SwiftImport& LoadedImport() const { return *loaded_; }
  // The File View's text of the last load.
  const std::string& FileText() const { return fileText_; }

  // Where the progress bar stands on a page of that size.
  static ProgressBarRect ProgressBarOn(int pageWidth, int pageHeight);

 private:
  bool FillImports();
  bool FillMessages();
  // Asks first when the import has more than 500 messages.
  LoadResult LoadImport(const std::string& importId);
  LoadResult LoadMessage(const SwiftParsedMessage& message);
  // A fresh own import; the Swift View is told first.
  SwiftImport& ResetLoaded();
  void Shown();
  bool DeleteImports(const std::vector<std::string>& ids);
  const SwiftParsedMessage* FocusedMessage() const;

  sql::DBInterface& database_;
  DatabaseViewHost* host_ = nullptr;
  DatabaseListMode mode_ = DatabaseListMode::kImports;
  std::tm from_{};
  std::tm to_{};
  std::string filterText_;
  int filterPart_ = 0;
  std::string typeFilter_;
  int rowLimit_ = kDefaultRowLimit;
  bool references_ = false;
  std::vector<SwiftImport> imports_;
  std::vector<SwiftParsedMessage> messages_;
  int focusedRow_ = -1;
  std::string selectedImportId_;
  std::unique_ptr<SwiftImport> loaded_;
  std::string fileText_;
};
