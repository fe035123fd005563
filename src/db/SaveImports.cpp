/*
 * Replaces earlier imports of the same files and saves the new ones in three passes over imports.
 * The first finds which files are stored, the second deletes their old imports, and the third
 * saves each import. Every hook is optional and is called only when set.
 */
#include "db/SaveImports.h"

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SException.h"
#include "sql/DBInterface.h"

namespace db {

bool SaveImportsReplacing(ImportStore& store, const std::vector<SwiftImport*>& imports, bool batchMode,
                          const SaveHooks& hooks) {
  sql::DBInterface& database = store.Database();
  database.Reconnect();
  store.SetReferences(database.TableExists("tMsgRef"));

  // stored[i] belongs to imports[i]; the deletion pass reads it again instead of asking the
  // database a second time.
  std::vector<bool> stored;
  std::string paths;
  int count = 0;
  for (const SwiftImport* import : imports) {
    stored.push_back(store.CountImportsByFile(import->fileName));
    if (stored.back()) {
      paths += import->fileName + "\r\n";
      ++count;
    }
  }
  // With no confirm hook, or in a batch run, old imports are deleted without asking.
  if (!batchMode && count > 0 && hooks.confirm) {
    const std::string text = std::string(count == 1 ? "This import is allready loaded and will be deleted from database\n"
                                                    : "This imports are allready loaded and will be deleted from database\n") +
                             paths;
    if (!hooks.confirm(kAlreadyLoadedCaption, text)) return false;
  }
  std::string deleting;  // the texts of several deletions accumulate
  for (std::size_t i = 0; i < imports.size(); ++i) {
    if (!stored[i]) continue;
    const std::string& path = imports[i]->fileName;
    deleting += "Deleting old messages from import:\r\n" + path + " ...\r\n";
    if (hooks.pageText) hooks.pageText(deleting);
    // All deletes happen before any save, so a later failed save leaves that file with no import
    // in the database.
    store.DeleteImport(store.FindImportByFile(path));
    AppLog::Instance().Write("Previous import deleted. (" + path + ")");
  }
  // "Saved to DB ..." once, before the first path, then one path per import
  // saved; the page shows it after each import and before the next one's
  // "Saving to DB ...".
  std::string saved;
  for (std::size_t i = 0; i < imports.size(); ++i) {
    SwiftImport* import = imports[i];
    if (hooks.pageText) hooks.pageText(saved + "Saving to DB - Messages from File:\r\n" + import->fileName + " ...\r\n");
    if (hooks.importStatus) hooks.importStatus(i, kStatusSaving);
    // The stored row carries the status the import holds: saved.
    import->status = kStatusSaved;
    // A failing store marks just this import as 4 and moves on to the next one; the saved text
    // then leaves its path out.
    try {
      store.SaveImport(*import, true, hooks.progress);
    } catch (const SException& e) {
      import->status = kStatusSaveError;
      if (hooks.importStatus) hooks.importStatus(i, kStatusSaveError);
      ShowMessage(e.Message(), msgbox::kIconWarning);
      continue;
    }
    if (hooks.importStatus) hooks.importStatus(i, kStatusSaved);
    if (saved.empty()) saved = "Saved to DB - Messages from File:\r\n";
    saved += import->fileName + "\r\n";
    if (hooks.pageText) hooks.pageText(saved);
  }
  return true;
}

}  // namespace db
