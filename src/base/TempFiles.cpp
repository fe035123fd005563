#include "base/TempFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/Platform.h"

namespace tempfiles {
namespace {

std::vector<std::string>& List() {
  // Never destroyed, so the exit handler can still use it.
  static auto* list = new std::vector<std::string>();
  return *list;
}

void DeleteAtExit() { DeleteAll(); }

}  // namespace

std::string MakeTempFile(const std::string& prefix) {
  std::string pattern = platform::TempFolder() + "/" + prefix + "XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return std::string();
  close(fd);
  return pattern;
}

void Register(const std::string& path) {
  static const bool registered = std::atexit(&DeleteAtExit) == 0;
  (void)registered;
  List().push_back(path);
}

std::vector<std::string> Registered() { return List(); }

void DeleteAll() {
  for (const std::string& path : List()) std::remove(path.c_str());
  List().clear();
}

}  // namespace tempfiles
