// The private folder of a fuzz target, made once by its LLVMFuzzerInitialize
// below $TMPDIR (else /dev/shm when writable, else /tmp) and removed when the
// process ends normally. HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point
// into it and the application log goes nowhere, so the code under test never
// writes into the user's profile or the working folder. The working folder is
// left as it is: libFuzzer writes the inputs that crash there.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/AppLog.h"

namespace fuzzscratch {

inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline const std::string& Enter(const char* target) {
  if (!Folder().empty()) return Folder();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = tmp != nullptr && *tmp != '\0'  ? tmp
                        : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                        : "/tmp";
  pattern += std::string("/") + target + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  Folder() = pattern;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
    setenv(name, pattern.c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  });
  AppLog::SetFixedPath("/dev/null");
  return Folder();
}

}  // namespace fuzzscratch
