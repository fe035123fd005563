// Operating-system facts the program needs: user name, folders, environment.
#pragma once

#include <string>

namespace platform {

// Login name of the effective user ("" when unknown).
std::string UserName();
// Value of an environment variable, or "" when unset.
std::string Env(const char* name);
bool EnvSet(const char* name);
// $XDG_CONFIG_HOME/Halvardtek/Quorvale (default ~/.config/...), no trailing '/'.
std::string ConfigFolder();
// $XDG_DATA_HOME/Halvardtek/Quorvale (default ~/.local/share/...), no trailing '/'.
std::string DataFolder();
// Folder for temporary files: $TMPDIR, else /tmp. No trailing '/'.
std::string TempFolder();
// Folder of the running program's executable, no trailing '/' ("" if unknown).
std::string ExecutableFolder();
// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);

}  // namespace platform
