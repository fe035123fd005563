// A benchmark's settings profile: a temporary folder (removed at exit) as
// XDG_CONFIG_HOME and XDG_DATA_HOME, with the build tree's shipped rule files
// (QV_RULE_DIR names others), release SR21, rule files as the rule source.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Platform.h"
#include "base/SettingsStore.h"

namespace bench {

inline void UseShippedRules(const std::string& name) {
  std::string profile = platform::TempFolder() + "/" + name + "_XXXXXX";
  if (mkdtemp(profile.data()) == nullptr) {
    std::perror(profile.c_str());
    std::exit(2);
  }
  static std::string kept;
  kept = profile;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
  });
  setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
  setenv("XDG_DATA_HOME", profile.c_str(), 1);
  std::string rules = platform::Env("QV_RULE_DIR");
  if (rules.empty()) rules = platform::ExecutableFolder() + "/../share/quorvale/rules/";
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", rules);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
}

}  // namespace bench
