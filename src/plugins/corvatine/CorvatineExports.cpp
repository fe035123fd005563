// The exported functions of the Corvatine plug-in (CorvatineApi.h). Nothing
// else is visible outside the library, and no exception crosses the
// boundary.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "plugins/corvatine/CorvatineApi.h"
#include "plugins/corvatine/RuleEngine.h"

namespace {

void Tell(char* error, size_t size, const std::string& text) {
  if (error == nullptr || size == 0) return;
  std::snprintf(error, size, "%s", text.c_str());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int CorvatineVersion(void) { return CORVATINE_API_VERSION; }

__attribute__((visibility("default"))) void* CorvatineOpen(const char* ruleFile, char* error, size_t errorSize) {
  try {
    std::ifstream in(ruleFile == nullptr ? "" : ruleFile, std::ios::binary);
    if (!in) {
      Tell(error, errorSize, std::string("Can't read network rule file ") + (ruleFile == nullptr ? "" : ruleFile));
      return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return new nvr::RuleEngine(nvr::ReadRuleFile(text.str()));
  } catch (const std::exception& e) {
    Tell(error, errorSize, std::string("Network rule file ") + ruleFile + ", " + e.what());
  } catch (...) {
    Tell(error, errorSize, "Network rule file cannot be read");
  }
  return nullptr;
}

__attribute__((visibility("default"))) int CorvatineCovers(const void* rules, const char* type) {
  if (rules == nullptr || type == nullptr) return 0;
  return static_cast<const nvr::RuleEngine*>(rules)->Covers(type) ? 1 : 0;
}

__attribute__((visibility("default"))) int CorvatineValidate(const void* rules, const CvMessage* message,
                                                             CvReport report, void* context) {
  if (rules == nullptr || message == nullptr || report == nullptr) return 0;
  try {
    return static_cast<const nvr::RuleEngine*>(rules)->Validate(*message, report, context);
  } catch (...) {
    const char text[] = "Error Code NVR: the network validated rules could not be evaluated.";
    report(context, text, sizeof(text) - 1, 0);
    return 1;
  }
}

__attribute__((visibility("default"))) void CorvatineClose(void* rules) {
  delete static_cast<nvr::RuleEngine*>(rules);
}

}  // extern "C"
