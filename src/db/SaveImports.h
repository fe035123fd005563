// Saving loaded imports with the Import View's "Save to DB": an earlier
// import of the same file is replaced.
//
// Steps: reconnect; message references are on when the database has a
// tMsgRef table. Unless in a batch run, the user is asked once (caption
// "File allready loaded in database.", the files listed) when any file is
// already stored; Cancel ends the command with nothing changed. Then the
// earlier import of each such file is deleted ("Previous import deleted.
// (<path>)" in the application log) and every import is saved with a new id.
// Failures raise SException after the failing import got status 4; imports
// saved before it stay saved.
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
};

// True when saved, false when the user cancelled.
bool SaveImportsReplacing(ImportStore& store, const std::vector<SwiftImport*>& imports, bool batchMode,
                          const SaveHooks& hooks);

}  // namespace db
