// Saving loaded imports with the Import View's "Save to DB": an earlier
// import of the same file is replaced.
//
// Steps: reconnect; message references are on when the database has a
// tMsgRef table. Unless in a batch run, the user is asked once (caption
// "File allready loaded in database.", the files listed) when any file is
// already stored; Cancel ends the command with nothing changed. Then the
// earlier import of each such file is deleted ("Previous import deleted.
// (<path>)" in the application log) and every import is saved with a new id.
// An import whose store fails is shown as a warning with the error's text
// and gets status 4; the imports after it are still saved. Failures while
// checking or deleting raise SException (nothing is saved then).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/ImportStore.h"

namespace db {

inline constexpr char kAlreadyLoadedCaption[] = "File allready loaded in database.";

struct SaveHooks {
  // The question: caption and text; true for OK.
  std::function<bool(const std::string& caption, const std::string& text)> confirm;
  // The page's text while saving.
  std::function<void(const std::string& text)> pageText;
  SaveProgress progress;
  // The status of imports[index] while saving: 3 (Saving to DB...), then 5
  // (Saved in DB) or 4 (Save Error).
  std::function<void(std::size_t index, int status)> importStatus;
};

// True when saved, false when the user cancelled.
bool SaveImportsReplacing(ImportStore& store, const std::vector<SwiftImport*>& imports, bool batchMode,
                          const SaveHooks& hooks);

}  // namespace db
