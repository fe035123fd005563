#include "parser/PreprocessPlugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#include "base/MessageBox.h"
#include "parser/RulePlugins.h"

PreprocessPlugin::PreprocessPlugin(const std::string& installDirectory, const std::string& libraryName)
    : libraryName_(libraryName.empty() ? std::string(kDefaultLibrary) : libraryName) {
  if (installDirectory.empty()) return;
  const std::string path = RulePlugins::JoinPath(installDirectory, libraryName_);
  if (access(path.c_str(), R_OK) != 0) return;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    ShowMessageTitled(reason != nullptr ? reason : path, "Error", msgbox::kIconError);
  }
}

PreprocessPlugin::~PreprocessPlugin() {
  if (handle_ != nullptr) dlclose(handle_);
}

PreprocessPlugin::PreprocessPlugin(PreprocessPlugin&& other) noexcept
    : libraryName_(std::move(other.libraryName_)), handle_(std::exchange(other.handle_, nullptr)) {}

PreprocessPlugin& PreprocessPlugin::operator=(PreprocessPlugin&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    libraryName_ = std::move(other.libraryName_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

PreprocessPlugin::Function PreprocessPlugin::Lookup() const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<Function>(dlsym(handle_, "SwiftMessagePreprocessing"));
}
