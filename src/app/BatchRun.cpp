#include "app/BatchRun.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AppLog.h"
#include "base/SException.h"
#include "base/TempFiles.h"
#include "db/DatabaseSink.h"
#include "db/ImportStore.h"
#include "db/Schema.h"
#include "keys/MatchKeyDefinitions.h"
#include "matching/StoredImportName.h"
#include "model/SwiftImport.h"
#include "sql/DBInterface.h"
#include "ui/model/ImportViewModel.h"
#include "ui/model/MatchingViewModel.h"

namespace batchrun {
namespace {

// The program's database for a batch run: connected, with its schema when
// it is a new SQLite file. Failures are logged; the store then fails its
// first write and the import reports it.
sql::DBInterface& BatchDatabase() {
  sql::DBInterface& database = sql::DBInterface::GetInstance();
  if (database.IsConnected()) {
    try {
      db::EnsureSchema(database);
    } catch (const SException& e) {
      AppLog::Instance().Write(e.Text());
    }
  }
  return database;
}

ImportViewOptions BatchViewOptions(const CommandLineOptions& options) {
  ImportViewOptions viewOptions;
  viewOptions.batchMode = true;
  viewOptions.exportPath = options.exportPath;
  viewOptions.holdFilePath = options.holdFilePath;
  viewOptions.messageTypeFilter = options.messageTypeFilter;
  return viewOptions;
}

}  // namespace

void RunBatchImport(const CommandLineOptions& options) {
  ImportViewOptions viewOptions = BatchViewOptions(options);
  keys::MatchKeyDefinitions matchKeys;
  std::unique_ptr<db::ImportStore> store;
  if (options.batchDatabase) {
    sql::DBInterface& database = BatchDatabase();
    matchKeys.Load();
    db::StoreOptions storeOptions = db::StoreOptions::FromSettings();
    storeOptions.keepSourceFile = options.keepSourceFile;
    store = std::make_unique<db::ImportStore>(database, storeOptions, &matchKeys);
    viewOptions.fileSinkFactory = [&store] { return std::make_unique<db::DatabaseSink>(*store); };
  }
  ImportViewModel view(viewOptions);
  view.AddFiles({options.messageFilePath}, false);
  // The "/EXPORT:" file is written by the import itself, as it reads.
  view.Import();
}

std::string ValidationResultText(const SwiftImport& import, int* code) {
  std::string text;
  for (const SwiftParsedMessage& message : import.messages) {
    if (message.loadError <= 0) continue;
    char head[96];
    std::snprintf(head, sizeof head, "Error in message number: %d, line number: %d\r\n", message.number,
                  message.errorLine);
    text += head;
    text += message.errorText;
  }
  *code = text.empty() ? 1 : 9;
  return text.empty() ? std::string("Successful Validation") : text;
}

void ValidateStoredMessage(const CommandLineOptions& options) {
  const std::string path = tempfiles::MakeTempFile("SwiftFile_");
  if (path.empty()) THROW_SEXCEPTION("Cannot create a unique name for temporary file.");
  tempfiles::Register(path);

  char* end = nullptr;
  errno = 0;
  const long long id = std::strtoll(options.validateMessageId.c_str(), &end, 10);
  if (options.validateMessageId.empty() || *end != '\0' || errno != 0) {
    AppLog::Instance().Write("The validation id '" + options.validateMessageId + "' is not a number.");
    return;
  }
  sql::DBInterface& database = BatchDatabase();
  db::ImportStore store(database, db::StoreOptions{});
  const std::string stored = store.GetValidationText(id);

  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) THROW_SEXCEPTION("Cannot open temporary file for writing.");
    for (char c : stored) {
      if (c == '\r') continue;
      if (c == '\n') out.put('\r');
      out.put(c);
    }
  }

  ImportViewOptions viewOptions = BatchViewOptions(options);
  viewOptions.exportPath.clear();
  viewOptions.keepMessages = true;
  ImportViewModel view(viewOptions);
  view.AddFiles({path}, false);
  view.Import();
  const SwiftImport* import = view.LoadedImport(1);
  if (import == nullptr) return;
  int code = 1;
  const std::string text = ValidationResultText(*import, &code);
  store.SetValidationResult(id, code, text);
}

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The imports one side names ("," between several); false (logged) when the
// side is empty or a name is not stored.
bool ResolveSide(sql::DBInterface& database, const std::string& side, const char* role,
                 std::vector<ChosenImport>& chosen) {
  AppLog& log = AppLog::Instance();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = side.find(',', start);
    const std::string name = Trimmed(side.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (name.empty()) {
      log.Write(std::string("Match: the ") + role + " import is missing in \"/MATCH:<master>;<compare>\".");
      return false;
    }
    const std::optional<matching::StoredImportName> found = matching::FindStoredImport(database, name);
    if (!found) {
      log.Write(std::string("Match: no stored import has the id or file name \"") + name + "\" (" + role + ").");
      return false;
    }
    chosen.push_back({found->id, found->fileName});
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool RunBatchMatch(const CommandLineOptions& options) {
  AppLog& log = AppLog::Instance();
  sql::DBInterface& database = BatchDatabase();
  if (!database.IsConnected()) {
    log.Write("Match: no database connection (" + database.LastError() + ").");
    return false;
  }
  const std::size_t semicolon = options.matchSides.find(';');
  const std::string masterSide = options.matchSides.substr(0, semicolon);
  const std::string compareSide = semicolon == std::string::npos ? std::string() : options.matchSides.substr(semicolon + 1);
  std::vector<ChosenImport> master;
  std::vector<ChosenImport> compare;
  try {
    if (!ResolveSide(database, masterSide, "master", master) || !ResolveSide(database, compareSide, "compare", compare)) {
      return false;
    }
  } catch (const SException& e) {
    log.Write("Match: " + e.Message());
    return false;
  }
  MatchingViewModel view;
  // No window grid: every row is listed, counted and exported.
  view.rowLimits.capacity = SIZE_MAX;
  view.rowLimits.checkLimit = SIZE_MAX;
  const std::time_t now = std::time(nullptr);
  const auto [from, to] = view.SelectRange(now);
  view.ConfirmSelection(MatchingSelectionRow::kMaster, master, from, to);
  view.ConfirmSelection(MatchingSelectionRow::kCompare, compare, from, to);
  if (!view.MatchImports(database)) {
    log.Write("Match: the comparison did not complete.");
    return false;
  }
  if (!options.exportPath.empty()) {
    const std::string path = MatchingViewModel::ExportPath(options.exportPath);
    if (!view.ExportData(options.exportPath)) return false;
    log.Write("Match: " + std::to_string(view.grid().RowCount()) + " rows exported to " + path + ".");
  }
  return true;
}

}  // namespace batchrun
