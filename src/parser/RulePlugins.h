// RulePlugins: the two optional rule libraries of a parser, the semantic check
// library ("Delvarine.dll", only loaded and released) and the network
// validated rules library (CorvatineDll, default "Corvatine.so", interface in
// plugins/corvatine/CorvatineApi.h).
//
// Loaded when the parser is created, only when settings.corvatines is on and
// settings.installDirectory is not empty, each from the install directory
// joined with its file name by "/" (not doubled when the directory ends in
// "/"), and only when that file exists and is readable. A missing file is
// skipped silently. A message box titled "Error" (the logs in batch runs)
// tells of a file that does not load (dlerror()'s text), a network rules
// library without the interface's functions, of another interface version
// (file and both versions), or whose rule file (PathToRuleFiles +
// StandardsRelease + "NetworkRules.dat") it cannot read; such a library is
// released at once and validation goes on without it. Released when the
// object is destroyed, only when corvatines was on.
//
// Owned by the parser; movable, not copyable. Loading is single-threaded;
// ApplyNetworkRules may run on several threads at once.
#pragma once

#include <string>
#include <string_view>

#include "model/SwiftImport.h"
#include "parser/ParserSettings.h"
#include "plugins/corvatine/CorvatineApi.h"

class RulePlugins {
 public:
  static constexpr const char* kDefaultNetworkRulesLibrary = "Corvatine.so";

  RulePlugins() = default;
  explicit RulePlugins(const ParserSettings& settings);
  ~RulePlugins();
  RulePlugins(RulePlugins&& other) noexcept;
  RulePlugins& operator=(RulePlugins&& other) noexcept;
  RulePlugins(const RulePlugins&) = delete;
  RulePlugins& operator=(const RulePlugins&) = delete;

  bool SemanticChecksLoaded() const { return semantic_ != nullptr; }
  bool NetworkRulesLoaded() const { return networkRules_ != nullptr; }

  // Runs the network validated rules of the message's type (and validation
  // flag) on a message whose text block was accepted; each failed rule is
  // recorded as an error of the message (rejecting it) and a log line of the
  // import. Nothing happens without the library or rules for the type.
  void ApplyNetworkRules(SwiftParsedMessage& message, SwiftImport& import) const;

  // directory + "/" + name, without doubling a trailing "/".
  static std::string JoinPath(std::string_view directory, std::string_view name);

 private:
  struct NetworkApi {
    CorvatineCoversFn covers = nullptr;
    CorvatineValidateFn validate = nullptr;
    CorvatineCloseFn close = nullptr;
    void* rules = nullptr;
  };

  bool OpenNetworkRules(const std::string& path, const ParserSettings& settings);
  void Release();

  bool switchedOn_ = false;
  void* semantic_ = nullptr;
  void* networkRules_ = nullptr;
  NetworkApi api_;
};
