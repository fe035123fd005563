/*
 * Answers the program's questions about the current user, the environment and the file system.
 * Environment lookups go through Env, which returns "" for an unset variable, so empty and unset
 * look the same to callers. The config and data folders follow the XDG variables, with a fallback
 * under the home folder, and always end in the program's own subfolder. The folder helpers report
 * results as strings or booleans and never throw.
 */
#include "base/Platform.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string UserName() {
  // Looks up the effective user, not the real one, and falls back to $USER when the password
  // database has no entry or no name.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  return Env("USER");
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool EnvSet(const char* name) { return std::getenv(name) != nullptr; }

namespace {

std::string Home() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home;
}

std::string XdgFolder(const char* var, const char* fallback) {
  std::string base = Env(var);
  if (base.empty() || base[0] != '/') base = Home() + fallback;
  return base + "/Halvardtek/Quorvale";
}

}  // namespace

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string TempFolder() {
  std::string t = Env("TMPDIR");
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  return t.empty() ? std::string("/tmp") : t;
}

std::string ExecutableFolder() {
  std::error_code ec;
  // Relies on Linux's /proc; any error, such as a missing /proc, gives "".
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

bool MakeFolders(const std::string& path) {
  std::error_code ec;
  // The error code is ignored and the result is read back with IsFolder instead, so an existing
  // folder gives true and an existing file gives false.
  std::filesystem::create_directories(path, ec);
  return IsFolder(path);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
