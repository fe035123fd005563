#include "parser/RulePlugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#include "base/MessageBox.h"
#include "model/HeaderValues.h"
#include "parser/MessageFlattening.h"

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

template <class Fn>
Fn Symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

struct ReportTarget {
  SwiftParsedMessage* message;
  SwiftImport* import;
};

// Records a failed rule like the parser's other errors.
void RecordRuleFailure(void* context, const char* text, size_t size, int fieldLine) {
  ReportTarget& target = *static_cast<ReportTarget*>(context);
  MessageError error;
  error.text.assign(text, size);
  error.severity = 1;
  error.line = fieldLine;
  error.position = "(Line " + std::to_string(fieldLine) + ", Message " + std::to_string(target.message->number) + ").";
  target.import->logLines.push_back(error.text);
  target.import->logLines.push_back(error.position);
  target.message->RecordError(std::move(error));
}

}  // namespace

RulePlugins::RulePlugins(const ParserSettings& settings) : switchedOn_(settings.corvatines) {
  if (!switchedOn_ || settings.installDirectory.empty()) return;
  semantic_ = LoadIfPresent(JoinPath(settings.installDirectory, "Delvarine.dll"));
  const std::string path = JoinPath(settings.installDirectory, settings.corvatineDll.empty()
                                                                   ? std::string(kDefaultNetworkRulesLibrary)
                                                                   : settings.corvatineDll);
  networkRules_ = LoadIfPresent(path);
  if (networkRules_ != nullptr && !OpenNetworkRules(path, settings)) {
    ::dlclose(networkRules_);
    networkRules_ = nullptr;
    api_ = NetworkApi();
  }
}

bool RulePlugins::OpenNetworkRules(const std::string& path, const ParserSettings& settings) {
  const auto version = Symbol<CorvatineVersionFn>(networkRules_, "CorvatineVersion");
  const auto open = Symbol<CorvatineOpenFn>(networkRules_, "CorvatineOpen");
  api_.covers = Symbol<CorvatineCoversFn>(networkRules_, "CorvatineCovers");
  api_.validate = Symbol<CorvatineValidateFn>(networkRules_, "CorvatineValidate");
  api_.close = Symbol<CorvatineCloseFn>(networkRules_, "CorvatineClose");
  const std::string skipped = "\nThe network validated rules are not checked.";
  if (version == nullptr) {
    ShowMessageTitled(path + " is no network validated rules library (it has no function CorvatineVersion)." + skipped,
                      "Error");
    return false;
  }
  const int found = version();
  if (found != CORVATINE_API_VERSION) {
    ShowMessageTitled("The network validated rules library " + path + " has interface version " +
                          std::to_string(found) + "; this program needs version " +
                          std::to_string(CORVATINE_API_VERSION) + "." + skipped,
                      "Error");
    return false;
  }
  if (open == nullptr || api_.covers == nullptr || api_.validate == nullptr || api_.close == nullptr) {
    ShowMessageTitled(path + " lacks functions of the network validated rules interface." + skipped, "Error");
    return false;
  }
  const std::string ruleFile = JoinPath(settings.pathToRuleFiles, settings.standardsRelease + "NetworkRules.dat");
  char reason[512] = {};
  api_.rules = open(ruleFile.c_str(), reason, sizeof reason);
  if (api_.rules == nullptr) {
    ShowMessageTitled(std::string(reason) + skipped, "Error");
    return false;
  }
  return true;
}

void RulePlugins::ApplyNetworkRules(SwiftParsedMessage& message, SwiftImport& import) const {
  if (api_.rules == nullptr || !api_.covers(api_.rules, message.messageType.c_str())) return;
  thread_local FlatMessage flat;
  // Only the validation flag is needed, not the whole user header record.
  const std::string flag = ExtractHeaderTag(message.UserHeaderText(), "119");
  FlattenMessage(message, message.messageType, flag, flat);
  ReportTarget target{&message, &import};
  api_.validate(api_.rules, &flat.message, &RecordRuleFailure, &target);
}

RulePlugins::~RulePlugins() { Release(); }

RulePlugins::RulePlugins(RulePlugins&& other) noexcept
    : switchedOn_(other.switchedOn_),
      semantic_(std::exchange(other.semantic_, nullptr)),
      networkRules_(std::exchange(other.networkRules_, nullptr)),
      api_(std::exchange(other.api_, NetworkApi())) {}

RulePlugins& RulePlugins::operator=(RulePlugins&& other) noexcept {
  if (this != &other) {
    Release();
    switchedOn_ = other.switchedOn_;
    semantic_ = std::exchange(other.semantic_, nullptr);
    networkRules_ = std::exchange(other.networkRules_, nullptr);
    api_ = std::exchange(other.api_, NetworkApi());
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
  if (api_.rules != nullptr && api_.close != nullptr) api_.close(api_.rules);
  api_ = NetworkApi();
  if (!switchedOn_) return;
  if (semantic_ != nullptr) ::dlclose(semantic_);
  if (networkRules_ != nullptr) ::dlclose(networkRules_);
  semantic_ = nullptr;
  networkRules_ = nullptr;
}
