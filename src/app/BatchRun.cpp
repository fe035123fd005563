#include "app/BatchRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "base/AppLog.h"
#include "base/SException.h"
#include "base/TempFiles.h"
#include "db/DatabaseSink.h"
#include "db/ImportStore.h"
#include "db/Schema.h"
#include "keys/MatchKeyDefinitions.h"
#include "model/SwiftImport.h"
#include "sql/DBInterface.h"
#include "ui/model/ImportViewModel.h"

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

}  // namespace batchrun
