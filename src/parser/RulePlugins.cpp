#include "parser/RulePlugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#include "base/MessageBox.h"

namespace {

// Loads the library when the file exists and is readable; a file that does
// not load is shown with the loader's reason.
void* LoadIfPresent(const std::string& path) {
  if (::access(path.c_str(), R_OK) != 0) return nullptr;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    ShowMessageTitled(reason != nullptr ? reason : "Cannot load " + path, "Error");
  }
  return handle;
}

}  // namespace

RulePlugins::RulePlugins(const ParserSettings& settings) : switchedOn_(settings.corvatines) {
  if (!switchedOn_ || settings.installDirectory.empty()) return;
  semantic_ = LoadIfPresent(JoinPath(settings.installDirectory, "Delvarine.dll"));
  networkRules_ = LoadIfPresent(JoinPath(
      settings.installDirectory, settings.corvatineDll.empty() ? std::string("Corvatine.dll") : settings.corvatineDll));
}

RulePlugins::~RulePlugins() { Release(); }

RulePlugins::RulePlugins(RulePlugins&& other) noexcept
    : switchedOn_(other.switchedOn_),
      semantic_(std::exchange(other.semantic_, nullptr)),
      networkRules_(std::exchange(other.networkRules_, nullptr)) {}

RulePlugins& RulePlugins::operator=(RulePlugins&& other) noexcept {
  if (this != &other) {
    Release();
    switchedOn_ = other.switchedOn_;
    semantic_ = std::exchange(other.semantic_, nullptr);
    networkRules_ = std::exchange(other.networkRules_, nullptr);
  }
  return *this;
}

std::string RulePlugins::JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

void RulePlugins::Release() {
  if (!switchedOn_) return;
  if (semantic_ != nullptr) ::dlclose(semantic_);
  if (networkRules_ != nullptr) ::dlclose(networkRules_);
  semantic_ = nullptr;
  networkRules_ = nullptr;
}
