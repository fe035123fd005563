#include "ui/model/DatabaseViewModel.h"

#include <utility>

#include "base/MessageBox.h"
#include "base/Regex.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "sql/DBInterface.h"
#include "ui/model/DatabaseViewRows.h"
#include "ui/model/SelectionDates.h"
#include "ui/model/HostWaitCursor.h"
#include "xml/XmlImportLoader.h"

namespace {

using WaitCursor = HostWaitCursor<DatabaseViewHost>;

// Shows the progress bar for the life of the object.
class ProgressBar {
 public:
  explicit ProgressBar(DatabaseViewHost* host) : host_(host) {
    if (host_) host_->ShowProgress(true);
  }
  ~ProgressBar() {
    if (host_) host_->ShowProgress(false);
  }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  void Set(std::int64_t position, std::int64_t range) const {
    if (host_) host_->Progress(position, range);
  }

 private:
  DatabaseViewHost* host_;
};

// Yes or OK goes on; a batch run (no one asked: 0) counts as confirmed.
bool Confirmed(int answer, int yes) { return answer == yes || answer == msgbox::kNone; }

std::string ReplaceCount(std::string_view pattern, int count) {
  std::string text(pattern);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

void ShowSelectFirst() {
  ShowMessageTitled(std::string(dbviewtext::kSelectFirst), std::string(dbviewtext::kUserInformation),
                    msgbox::kOk | msgbox::kIconInformation);
}

std::string BlocksOf(const SwiftParsedMessage& message) {
  std::string text;
  for (int block = 0; block < SwiftParsedMessage::kBlockCount; ++block) {
    text += message.BlockText(static_cast<SwiftParsedMessage::Block>(block));
  }
  return text;
}

// The message of a stored document, with the stored columns the document
// does not carry.
SwiftParsedMessage FromDocument(const SwiftParsedMessage& stored) {
  SwiftParsedMessage message = LoadMessageXml(stored.xmlText);
  message.messageId = stored.messageId;
  message.importId = stored.importId;
  message.loadError = stored.loadError;
  message.errorText = stored.errorText;
  message.matchKey = stored.matchKey;
  message.refKey = stored.refKey;
  message.timeStamp = stored.timeStamp;
  message.xmlText = stored.xmlText;
  return message;
}

}  // namespace

DatabaseViewModel::DatabaseViewModel(sql::DBInterface& database)
    : database_(database), loaded_(std::make_unique<SwiftImport>()) {
  mode_ = settings::DatabaseMessageView() == 1 ? DatabaseListMode::kMessages : DatabaseListMode::kImports;
  const selectiondates::DateRange range = selectiondates::DefaultRange();
  from_ = range.from;
  to_ = range.to;
  filterText_ = settings::FilterInputName();
  SetFilterPart(settings::DatabaseFilterType());
  typeFilter_ = settings::DatabaseFilterMessageType();
}

bool DatabaseViewModel::Open() {
  try {
    references_ = database_.TableExists("tMsgRef");
  } catch (const SException& e) {
    // No database to ask (not connected): one warning, an empty list.
    references_ = false;
    ShowWarning(e.Message());
    if (host_) host_->RowsRebuilt();
    return false;
  }
  return Refresh();
}

void DatabaseViewModel::Close() const {
  SettingsStore& store = SettingsStore::Instance();
  store.SetString(settings::kSectionApplication, settings::kDatabaseFilterMessageType, typeFilter_);
  store.SetInt(settings::kSectionApplication, settings::kDatabaseFilterType, filterPart_);
  store.SetInt(settings::kSectionApplication, settings::kDatabaseMessageView,
               mode_ == DatabaseListMode::kMessages ? 1 : 0);
}

bool DatabaseViewModel::SetMode(DatabaseListMode mode) {
  mode_ = mode;
  focusedRow_ = -1;
  return Refresh();
}

void DatabaseViewModel::SetDateRange(const std::tm& from, const std::tm& to) {
  from_ = from;
  to_ = to;
}

void DatabaseViewModel::FilterTextFocusLost() const {
  if (mode_ != DatabaseListMode::kImports) return;
  SettingsStore::Instance().SetString(settings::kSectionApplication, settings::kFilterInputName, filterText_);
}

void DatabaseViewModel::SetFilterPart(int part) { filterPart_ = part >= 0 && part <= 2 ? part : 0; }

bool DatabaseViewModel::IsShown(DatabaseViewControl control) const {
  const bool messages = mode_ == DatabaseListMode::kMessages;
  switch (control) {
    case DatabaseViewControl::kFilterPartChoice:
    case DatabaseViewControl::kTypeFilter:
      return messages;
    case DatabaseViewControl::kFileNameLabel:
    case DatabaseViewControl::kShowImport:
    case DatabaseViewControl::kDeleteSelected:
    case DatabaseViewControl::kDeleteAllShown:
      return !messages;
  }
  return false;
}

std::string DatabaseViewModel::FilterLabel() const {
  if (mode_ == DatabaseListMode::kImports) return std::string(dbviewtext::kFileNameLabel);
  return std::string(dbviewtext::kFilterParts[filterPart_]);
}

// --- The grid ---

int DatabaseViewModel::ColumnCount() const {
  return mode_ == DatabaseListMode::kImports ? dbviewrows::kImportColumnCount : dbviewrows::kMessageColumnCount;
}

std::string DatabaseViewModel::ColumnTitle(int column) const {
  return mode_ == DatabaseListMode::kImports ? dbviewrows::ImportColumnTitle(column)
                                             : dbviewrows::MessageColumnTitle(column);
}

int DatabaseViewModel::ColumnWidth(int column) const {
  return mode_ == DatabaseListMode::kImports ? dbviewrows::ImportColumnWidth(column)
                                             : dbviewrows::MessageColumnWidth(column);
}

int DatabaseViewModel::RowCount() const {
  return static_cast<int>(mode_ == DatabaseListMode::kImports ? imports_.size() : messages_.size());
}

std::string DatabaseViewModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  if (column == 0) return std::to_string(row + 1);
  const auto at = static_cast<std::size_t>(row);
  return mode_ == DatabaseListMode::kImports ? dbviewrows::ImportCellText(imports_[at], column)
                                             : dbviewrows::MessageCellText(messages_[at], column);
}

// --- Filling the lists ---

bool DatabaseViewModel::Refresh() {
  WaitCursor wait(host_);
  const bool filled = mode_ == DatabaseListMode::kImports ? FillImports() : FillMessages();
  if (host_) host_->RowsRebuilt();
  return filled;
}

bool DatabaseViewModel::FillImports() {
  try {
    db::ImportReader reader(database_);
    std::vector<SwiftImport> imports = reader.SelectImports(from_, to_, filterText_, rowLimit_);
    imports_ = std::move(imports);
  } catch (const SException& e) {
    ShowWarning(e.Message());
    return false;
  }
  focusedRow_ = -1;
  return true;
}

bool DatabaseViewModel::FillMessages() {
  db::MessageQuery query;
  query.fromDay = from_;
  query.toDay = to_;
  query.typeFragment = typeFilter_;
  query.expression = filterText_;
  query.part = filterPart_;
  query.limit = rowLimit_;
  try {
    db::ImportReader reader(database_);
    std::vector<SwiftParsedMessage> messages = reader.SelectMessages(query);
    messages_ = std::move(messages);
  } catch (const SException& e) {
    ShowWarning(e.Message());
    return false;
  } catch (const RegexError& e) {
    ShowWarning(e.what());
    return false;
  }
  focusedRow_ = -1;
  return true;
}

// --- Loading ---

DatabaseViewModel::LoadResult DatabaseViewModel::RowDoubleClicked(int row) {
  if (row < 0 || row >= RowCount()) return LoadResult::kNoSelection;
  focusedRow_ = row;
  const auto at = static_cast<std::size_t>(row);
  if (mode_ == DatabaseListMode::kMessages) return LoadMessage(messages_[at]);
  selectedImportId_ = imports_[at].importId.Text();
  return LoadImport(selectedImportId_);
}

DatabaseViewModel::LoadResult DatabaseViewModel::ShowSelectedImport() {
  if (selectedImportId_.empty()) {
    ShowSelectFirst();
    return LoadResult::kNoSelection;
  }
  return LoadImport(selectedImportId_);
}

DatabaseViewModel::LoadResult DatabaseViewModel::ShowSelectedMessage() {
  const SwiftParsedMessage* message = FocusedMessage();
  if (message == nullptr) return LoadResult::kNoSelection;
  return LoadMessage(*message);
}

SwiftImport& DatabaseViewModel::ResetLoaded() {
  if (host_) host_->ClearSwiftView();
  loaded_ = std::make_unique<SwiftImport>();
  fileText_.clear();
  return *loaded_;
}

void DatabaseViewModel::Shown() {
  if (!host_) return;
  host_->ActivatePage(DatabaseViewPage::kFileView);
  host_->ShowFileText(fileText_);
  host_->ActivatePage(DatabaseViewPage::kSwiftView);
  host_->ShowImport(*loaded_);
}

DatabaseViewModel::LoadResult DatabaseViewModel::LoadImport(const std::string& importId) {
  try {
    db::ImportReader reader(database_);
    const int count = reader.CountMessages(importId);
    if (count > kLoadQuestionAbove) {
      const int answer = ShowMessageTitled(ReplaceCount(dbviewtext::kLoadQuestion, count),
                                           std::string(dbviewtext::kLoadCaption),
                                           msgbox::kYesNo | msgbox::kIconWarning);
      if (!Confirmed(answer, msgbox::kIdYes)) return LoadResult::kDeclined;
    }
    if (host_) host_->ActivatePage(DatabaseViewPage::kSwiftView);
    SwiftImport& own = ResetLoaded();
    {
      WaitCursor wait(host_);
      ProgressBar bar(host_);
      // One step: the reader gives no progress of its own.
      bar.Set(0, count);
      std::string source;
      own = reader.LoadImport(importId, &source);
      fileText_ = std::move(source);
      bar.Set(count, count);
    }
  } catch (const SException& e) {
    ResetLoaded();
    ShowWarning(e.Message());
    return LoadResult::kFailed;
  }
  Shown();
  return LoadResult::kLoaded;
}

DatabaseViewModel::LoadResult DatabaseViewModel::LoadMessage(const SwiftParsedMessage& stored) {
  // The list may be refilled by what the host does; work on a copy.
  const SwiftParsedMessage message = stored;
  SwiftImport& own = ResetLoaded();
  own.importId = message.importId;
  fileText_ = BlocksOf(message);
  if (!message.xmlText.empty()) {
    try {
      own.AddMessage(FromDocument(message));
    } catch (const SException& e) {
      ShowWarning(e.Message());
    }
  }
  own.messageCount = static_cast<int>(own.messages.size());
  own.errorCount = own.messageCount == 1 && message.loadError == 1 ? 1 : 0;
  Shown();
  return LoadResult::kLoaded;
}

DatabaseViewModel::LoadResult DatabaseViewModel::ShowAllInSwiftView() {
  if (mode_ != DatabaseListMode::kMessages) return LoadResult::kNoSelection;
  const std::vector<SwiftParsedMessage> listed = messages_;
  if (host_) host_->ActivatePage(DatabaseViewPage::kSwiftView);
  SwiftImport& own = ResetLoaded();
  try {
    WaitCursor wait(host_);
    ProgressBar bar(host_);
    const auto range = static_cast<std::int64_t>(listed.size());
    bar.Set(0, range);
    std::int64_t done = 0;
    for (const SwiftParsedMessage& message : listed) {
      if (!message.xmlText.empty()) {
        SwiftParsedMessage& added = own.AddMessage(FromDocument(message));
        if (added.loadError == 1) ++own.errorCount;
      }
      bar.Set(++done, range);
    }
  } catch (const SException& e) {
    ResetLoaded();
    ShowWarning(e.Message());
    return LoadResult::kFailed;
  }
  own.messageCount = static_cast<int>(own.messages.size());
  if (host_) host_->ShowImport(own);
  return LoadResult::kLoaded;
}

// --- Related messages ---

const SwiftParsedMessage* DatabaseViewModel::FocusedMessage() const {
  if (mode_ != DatabaseListMode::kMessages || focusedRow_ < 0 ||
      focusedRow_ >= static_cast<int>(messages_.size())) {
    return nullptr;
  }
  return &messages_[static_cast<std::size_t>(focusedRow_)];
}

bool DatabaseViewModel::IsEnabled(DatabaseViewMenu entry) const {
  const bool messages = mode_ == DatabaseListMode::kMessages;
  switch (entry) {
    case DatabaseViewMenu::kShowAllMessages:
    case DatabaseViewMenu::kShowAllInSwiftView:
      return messages;
    case DatabaseViewMenu::kShowSelectedMessage:
      return FocusedMessage() != nullptr;
    case DatabaseViewMenu::kShowRelated:
      return references_ && FocusedMessage() != nullptr;
    case DatabaseViewMenu::kShowSelectedImport:
      return !messages;
    case DatabaseViewMenu::kCloseMenu:
      return true;
  }
  return false;
}

bool DatabaseViewModel::ShowRelatedMessages() {
  if (!IsEnabled(DatabaseViewMenu::kShowRelated)) return false;
  const std::string id = FocusedMessage()->messageId.Text();
  try {
    WaitCursor wait(host_);
    db::ImportReader reader(database_);
    std::vector<SwiftParsedMessage> related = reader.SelectRelatedMessages(id);
    messages_ = std::move(related);
  } catch (const SException& e) {
    ShowWarning(e.Message());
    return false;
  }
  focusedRow_ = -1;
  if (host_) host_->RowsRebuilt();
  return true;
}

// --- Deleting ---

DatabaseViewModel::DeleteResult DatabaseViewModel::DeleteSelected() {
  if (mode_ != DatabaseListMode::kImports || focusedRow_ < 0 || focusedRow_ >= static_cast<int>(imports_.size())) {
    ShowSelectFirst();
    return DeleteResult::kNoSelection;
  }
  const SwiftImport& import = imports_[static_cast<std::size_t>(focusedRow_)];
  const std::string text =
      std::string(dbviewtext::kDeleteQuestion) + import.fileName + std::string(dbviewtext::kDeleteQuestionEnd);
  const int answer =
      ShowMessageTitled(text, std::string(dbviewtext::kDeleteCaption), msgbox::kOkCancel | msgbox::kIconWarning);
  if (!Confirmed(answer, msgbox::kIdOk)) return DeleteResult::kCancelled;
  return DeleteImports({import.importId.Text()}) ? DeleteResult::kDeleted : DeleteResult::kFailed;
}

DatabaseViewModel::DeleteResult DatabaseViewModel::DeleteAllShown() {
  if (mode_ != DatabaseListMode::kImports || imports_.empty()) return DeleteResult::kNoSelection;
  const int answer = ShowMessageTitled(std::string(dbviewtext::kDeleteAllQuestion),
                                       std::string(dbviewtext::kDeleteAllCaption),
                                       msgbox::kOkCancel | msgbox::kIconWarning);
  if (!Confirmed(answer, msgbox::kIdOk)) return DeleteResult::kCancelled;
  std::vector<std::string> ids;
  ids.reserve(imports_.size());
  for (const SwiftImport& import : imports_) ids.push_back(import.importId.Text());
  return DeleteImports(ids) ? DeleteResult::kDeleted : DeleteResult::kFailed;
}

bool DatabaseViewModel::DeleteImports(const std::vector<std::string>& ids) {
  std::size_t deleted = 0;
  try {
    WaitCursor wait(host_);
    db::ImportStore store(database_, db::StoreOptions{});
    for (const std::string& id : ids) {
      store.DeleteImport(id);
      ++deleted;
    }
  } catch (const SException& e) {
    ShowWarning(e.Message());
    // Imports deleted before the failure are gone: the list must not show them.
    if (deleted > 0) Refresh();
    return false;
  }
  Refresh();
  return true;
}

ProgressBarRect DatabaseViewModel::ProgressBarOn(int pageWidth, int pageHeight) {
  return {20, pageHeight / 2, pageWidth - 40, 15};
}
