#include "ui/model/HandbookPath.h"

#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"

namespace handbook {

namespace {
// The module the handbook's errors have always been reported from.
constexpr const char* kModule = "MainFrm";
}  // namespace

void Open(const std::string& fileName, const Opener& open) {
  const std::string folder = settings::PathToHelpFiles();
  if (folder.empty()) {
    ShowWarning("Can't read Help File Path from registry.");
    return;
  }
  // The desktop's open call does not say why it failed; the two common
  // causes are told apart before it is called.
  if (!platform::IsFolder(folder)) throw SException(kPathNotFound, kModule, __LINE__);
  const std::string path = folder + "/" + fileName;
  if (!platform::FileExists(path)) throw SException(kFileNotFound, kModule, __LINE__);
  if (!open(path)) throw SException(kNoApplication, kModule, __LINE__);
}

}  // namespace handbook
