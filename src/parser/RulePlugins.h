// RulePlugins: the two optional rule libraries of a parser, the semantic check
// library ("Delvarine.dll") and the network validated rules library
// (CorvatineDll, default "Corvatine.dll"). They are only loaded and released;
// no function of either is called.
//
// Loaded when the parser is created, only when settings.corvatines is on and
// settings.installDirectory is not empty, each from the install directory
// joined with its file name by "/" (not doubled when the directory ends in
// "/"), and only when that file exists and is readable. A file that exists but
// does not load shows dlerror()'s text in a message box titled "Error" (the
// logs in batch runs); a missing file is skipped silently. Released when the
// object is destroyed, only when corvatines was on.
//
// Owned by the parser; movable, not copyable. Single-threaded use.
#pragma once

#include <string>
#include <string_view>

#include "parser/ParserSettings.h"

class RulePlugins {
 public:
  RulePlugins() = default;
  explicit RulePlugins(const ParserSettings& settings);
  ~RulePlugins();
  RulePlugins(RulePlugins&& other) noexcept;
  RulePlugins& operator=(RulePlugins&& other) noexcept;
  RulePlugins(const RulePlugins&) = delete;
  RulePlugins& operator=(const RulePlugins&) = delete;

  bool SemanticChecksLoaded() const { return semantic_ != nullptr; }
  bool NetworkRulesLoaded() const { return networkRules_ != nullptr; }

  // directory + "/" + name, without doubling a trailing "/".
  static std::string JoinPath(std::string_view directory, std::string_view name);

 private:
  void Release();

  bool switchedOn_ = false;
  void* semantic_ = nullptr;
  void* networkRules_ = nullptr;
};
