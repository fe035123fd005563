#include "ui/model/ImportViewModel.h"

#include <cstdio>
#include <unordered_set>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "import/ImportSink.h"
#include "import/SwiftParser.h"
#include "ui/model/SwiftViewCsv.h"
#include "xml/XmlImportSink.h"
#include "model/SwiftImport.h"
#include "rules/GeneralTools.h"
#include "ui/model/HostWaitCursor.h"

namespace {

constexpr int kStatusReadyToLoad = 0;
constexpr int kStatusParsing = 1;
constexpr int kStatusLoaded = 2;

constexpr const char* kColumnTitles[ImportViewModel::kColumnCount] = {"File name", "Status", "Msg Count",
                                                                       "Reject Count"};
constexpr int kColumnWidths[ImportViewModel::kColumnCount] = {350, 110, 70, 80};

using WaitCursor = HostWaitCursor<ImportViewHost>;

// Stops the parse driver at its next chunk once a cancel is requested.
class CancelSink : public ImportSink {
 public:
  explicit CancelSink(const std::atomic<bool>& cancel) : cancel_(cancel) {}
  Result Consume(SwiftImport& /*import*/, const ImportChunk& /*chunk*/) override {
    return cancel_.load() ? Result::kStopImport : Result::kGoOn;
  }

 private:
  const std::atomic<bool>& cancel_;
};

// Clears the cancel request however Import ends.
class CancelReset {
 public:
  explicit CancelReset(std::atomic<bool>& cancel) : cancel_(cancel) {}
  ~CancelReset() { cancel_.store(false); }
  CancelReset(const CancelReset&) = delete;
  CancelReset& operator=(const CancelReset&) = delete;

 private:
  std::atomic<bool>& cancel_;
};

// A message box text in a batch run: application log and error log.
void WriteBothLogs(const std::string& text) {
  AppLog& log = AppLog::Instance();
  log.Write(text);
  log.WriteError(text);
}

std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

ImportViewModel::ImportViewModel(ImportViewOptions options, ParserFactory factory)
    : options_(std::move(options)), factory_(std::move(factory)) {
  if (!factory_) {
    const BatchParseOptions batch{options_.batchMode, options_.holdFilePath, options_.messageTypeFilter};
    factory_ = [batch] { return std::make_unique<SwiftParser>(ParserSettings::Read(batch)); };
  }
}

ImportViewModel::~ImportViewModel() = default;

std::string ImportViewModel::ColumnTitle(int column) {
  return column >= 0 && column < kColumnCount ? kColumnTitles[column] : "";
}

int ImportViewModel::ColumnWidth(int column) {
  return column >= 0 && column < kColumnCount ? kColumnWidths[column] : 0;
}

std::string ImportViewModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  return CellText(files_[static_cast<std::size_t>(row)], column);
}

std::string ImportViewModel::CellText(const ImportFileEntry& e, int column) {
  switch (column) {
    case 0: return e.path;
    case 1: return generaltools::ImportStatusName(e.status);
    case 2: return std::to_string(e.messageCount);
    case 3: return std::to_string(e.rejectCount);
    default: return {};
  }
}

bool ImportViewModel::IsEnabled(ImportViewCommand command) const {
  switch (command) {
    case ImportViewCommand::kSelectFiles:
    case ImportViewCommand::kXmlExport:  // with nothing loaded it writes an empty export
      return true;
    case ImportViewCommand::kClearSelection:
    case ImportViewCommand::kShowMessages:
    case ImportViewCommand::kShowRejected:
    case ImportViewCommand::kStartImport:
      return !files_.empty();
    case ImportViewCommand::kSaveToDb:
      return !imports_.empty();
  }
  return false;
}

std::string ImportViewModel::FileChooserFilter() {
  const std::string extension = settings::SwiftFileExtension();
  std::string filter;
  if (!extension.empty()) {
    std::string pattern(importviewtext::kChooserExtensionFilter);
    for (std::size_t at; (at = pattern.find("%s")) != std::string::npos;) pattern.replace(at, 2, extension);
    filter = pattern;
  }
  return filter + std::string(importviewtext::kChooserFixedFilter);
}

std::string ImportViewModel::FileChooserStartFolder() {
  return settings::LoadDirectory();
}

void ImportViewModel::FilesChosen(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  SetLogText(std::string());
  SettingsStore::Instance().SetString(settings::kSectionPath, settings::kLoadDirectory, FolderOf(paths.front()));
  AddFiles(paths, false);
}

void ImportViewModel::AddFiles(const std::vector<std::string>& paths, bool importNow) {
  // The views let go of the imports before they are destroyed.
  if (host_) host_->ClearSwiftView();
  files_.clear();
  imports_.clear();
  currentNumber_ = 0;
  std::unordered_set<std::string> seen;
  for (const std::string& path : paths) {
    if (!seen.insert(path).second) continue;
    files_.push_back(ImportFileEntry{path, kStatusReadyToLoad, 0, 0});
  }
  if (host_) {
    host_->RowsRebuilt();
    host_->ClearLogView();
    host_->ActivatePage(ImportViewPage::kImport);
  }
  if (importNow) Show();
}

int ImportViewModel::Import() {
  if (files_.empty()) return 0;
  const CancelReset cancelReset(cancel_);
  WaitCursor wait(host_);
  currentNumber_ = 0;
  if (host_) host_->ClearSwiftView();
  imports_.clear();
  SetLogText(std::string());

  std::unique_ptr<SwiftParser> parser = std::move(prepared_);
  try {
    if (!parser) parser = factory_();
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    if (options_.batchMode) WriteBothLogs(std::string(importviewtext::kBatchFatal));
    return -1;
  }

  bool failed = false;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (cancel_.load()) {
      // Between two files: the files left keep "Ready to Load".
      AppendLogLine(importviewtext::kImportCancelled);
      failed = true;
      break;
    }
    auto import = std::make_unique<SwiftImport>();
    // A batch run's "/EXPORT:" file shows the first import, written while it is read.
    std::unique_ptr<SwiftViewCsvExportSink> csv;
    if (options_.batchMode && !options_.exportPath.empty() && i == 0) {
      csv = std::make_unique<SwiftViewCsvExportSink>(options_.exportPath, SwiftViewSettings::FromStore());
    }
    const FileResult result = ImportFile(*parser, static_cast<int>(i), *import, csv.get());
    if (result != FileResult::kParsed) failed = true;
    if (options_.batchMode) WriteBatchLines(*import, failed);
    if (csv) csv->Report();
    imports_.push_back(std::move(import));
    if (result == FileResult::kCancelled) break;
  }
  for (std::size_t i = 0; i < imports_.size(); ++i) {
    const SwiftImport& import = *imports_[i];
    files_[i].status = import.status;
    files_[i].messageCount = import.messageCount;
    files_[i].rejectCount = import.errorCount;
  }
  if (host_) host_->RowsRebuilt();
  return failed ? -1 : 0;
}

ImportViewModel::FileResult ImportViewModel::ImportFile(SwiftParser& parser, int row, SwiftImport& import,
                                                        ImportSink* exportSink) {
  ImportFileEntry& entry = files_[static_cast<std::size_t>(row)];
  import.fileName = entry.path;
  import.status = kStatusParsing;
  entry.status = kStatusParsing;
  entry.messageCount = 0;
  entry.rejectCount = 0;
  if (host_) host_->RowChanged(row);
  if (options_.batchMode) AppLog::Instance().Write(std::string(importviewtext::kLogFor) + entry.path);

  parser.SetProgressCallback([&](const ParseProgress& progress) {
    if (host_) host_->ImportProgress(row, progress.bytesRead, progress.fileSize);
    if (entry.messageCount == progress.processed && entry.rejectCount == progress.rejected) return;
    entry.messageCount = progress.processed;
    entry.rejectCount = progress.rejected;
    if (host_) host_->RowChanged(row);
  });
  const ParserSettings& settings = parser.Settings();
  xmlexport::AutomaticXmlSink xml(
      xmlexport::XmlConvertSettings{settings.automaticXmlConvert, settings.xmlExportPath, settings.xmlFileExtension});
  CancelSink cancel(cancel_);
  ImportRun run;
  run.sinks.push_back(&cancel);
  if (settings.automaticXmlConvert) run.sinks.push_back(&xml);
  if (exportSink != nullptr) run.sinks.push_back(exportSink);
  std::unique_ptr<ImportSink> fileSink;
  if (options_.fileSinkFactory) fileSink = options_.fileSinkFactory();
  if (fileSink) run.sinks.push_back(fileSink.get());
  // A batch run streams: what it needs of the messages goes to the sinks.
  run.keepMessages = !options_.batchMode || options_.keepMessages;
  int result = 0;
  try {
    result = parser.ParseFile(import, entry.path, run);
  } catch (const SException& e) {
    // An unreadable file: shown like every failed command, the other files go on.
    ShowMessage(e.Text(), msgbox::kIconWarning);
    result = -1;
  }
  parser.SetProgressCallback(nullptr);
  const bool cancelled = result == -1 && cancel_.load();

  std::string text = logText_;
  text += importviewtext::kLogFor;
  text += entry.path;
  text += importviewtext::kLineEnd;
  for (const std::string& line : import.logLines) {
    text += line;
    text += importviewtext::kLineEnd;
  }
  if (result != -1) {
    text += importviewtext::kFileProcessed;
    text += importviewtext::kLineEnd;
  } else if (cancelled) {
    text += importviewtext::kImportCancelled;
    text += importviewtext::kLineEnd;
  }
  SetLogText(std::move(text));
  if (host_) host_->ActivatePage(ImportViewPage::kImport);

  import.status = kStatusLoaded;
  entry.status = kStatusLoaded;
  entry.messageCount = import.messageCount;
  entry.rejectCount = import.errorCount;
  if (host_) host_->RowChanged(row);
  if (cancelled) return FileResult::kCancelled;
  return result == -1 ? FileResult::kFailed : FileResult::kParsed;
}

void ImportViewModel::AppendLogLine(std::string_view line) {
  std::string text = logText_;
  text += line;
  text += importviewtext::kLineEnd;
  SetLogText(std::move(text));
}

void ImportViewModel::WriteBatchLines(const SwiftImport& import, bool failedSoFar) const {
  AppLog& log = AppLog::Instance();
  for (const std::string& line : import.logLines) WriteBothLogs(line);
  log.Write(import.fileName + std::string(importviewtext::kBatchProcessed));
  if (failedSoFar) {
    WriteBothLogs(std::string(importviewtext::kBatchFatal));
    return;
  }
  char counts[96];
  std::snprintf(counts, sizeof counts, "%d messages imported, \t%d messages rejected.", import.messageCount,
                import.errorCount);
  log.Write(counts);
}

ImportViewModel::ShowResult ImportViewModel::Show(int selectedRow) {
  if (imports_.empty() && Import() != 0) return ShowResult::kImportFailed;
  if (options_.batchMode && options_.exportPath.empty()) return ShowResult::kNotInBatch;
  const int number = selectedRow < 0 ? 1 : selectedRow + 1;
  SwiftImport* import = LoadedImport(number);
  if (import == nullptr) return ShowResult::kNoImport;
  currentNumber_ = number;
  if (host_) {
    WaitCursor wait(host_);
    host_->ActivatePage(ImportViewPage::kFileView);
    host_->ShowImportText(*import, rejectedOnly_);
    host_->ActivatePage(ImportViewPage::kSwiftView);
    host_->MarkErrors(*import);
    host_->ShowImport(*import, rejectedOnly_);
  }
  return ShowResult::kShown;
}

ImportViewModel::ShowResult ImportViewModel::ShowRejected(int selectedRow) {
  rejectedOnly_ = true;
  ShowResult result = ShowResult::kNoImport;
  try {
    result = Show(selectedRow);
  } catch (...) {
    rejectedOnly_ = false;
    throw;
  }
  rejectedOnly_ = false;
  return result;
}

void ImportViewModel::SetFileStatus(const std::string& path, int status) {
  for (std::size_t row = 0; row < files_.size(); ++row) {
    if (files_[row].path != path) continue;
    files_[row].status = status;
    if (host_) host_->RowChanged(static_cast<int>(row));
  }
}

void ImportViewModel::ClearSelection() {
  if (host_) host_->ClearSwiftView();
  files_.clear();
  imports_.clear();
  currentNumber_ = 0;
  if (host_) host_->RowsRebuilt();
}

void ImportViewModel::PrepareImport() {
  try {
    prepared_ = factory_();
  } catch (const SException&) {
    prepared_.reset();  // Import tries again and reports it
  }
}

SwiftImport* ImportViewModel::LoadedImport(int number) const {
  if (number < 1 || number > ImportCount()) return nullptr;
  return imports_[static_cast<std::size_t>(number - 1)].get();
}

void ImportViewModel::SetLogText(std::string text) {
  logText_ = std::move(text);
  if (host_) host_->LogTextChanged(logText_);
}
