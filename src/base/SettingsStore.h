// SettingsStore: the per-user settings profile.
//
// One text file per user, $XDG_CONFIG_HOME/Halvardtek/Quorvale/settings.reg
// (XDG_CONFIG_HOME defaults to ~/.config), in the registry export text format
// REGEDIT4: one [HKEY_CURRENT_USER\Software\Halvardtek\Quorvale\SECTION] block
// per section with "Key"="text" and "Key"=dword:0000001e lines, so each value
// keeps its type. Section and key names compare without regard to the case of
// ASCII letters, as registry names do; the stored spelling is the first one
// written. The section "" is the root key itself; "A\B" is a key below "A".
//
// Reads go through an in-memory copy that is reloaded when the file changes on
// disk (inode, size or modification time). Every change writes the whole file
// atomically (temporary file, fsync, rename); the folders are created by the
// first write. Reading never creates anything. A missing value reads as the
// caller's default. GetString of an integer gives its decimal text; GetInt of
// a string converts its leading digits (optional blanks and sign; no digits
// gives 0).
//
// A damaged or unreadable file never stops the program: what can be read is
// used, the problem is logged, and before the first write replaces it, the
// file is kept beside the new one as settings.reg.damaged-YYYYMMDD-HHMMSS.
// A failed write is logged (never raised).
//
// Section and key names holding line breaks or NUL bytes, and string values
// longer than kMaxValueBytes, cannot be kept in the file: setting them is
// refused with a log line.
//
// One process-wide instance; every call holds the shared state lock
// (base/SharedStateLock.h), so an import beside the window may use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace regfile {
struct Change;
}

class SettingsStore {
 public:
  enum class ValueType { kString, kInt };
  struct Value {
    std::string name;  // as first written
    ValueType type = ValueType::kString;
    std::string text;         // kString
    std::int32_t number = 0;  // kInt
  };
  struct Section {
    std::string name;           // as first written
    std::vector<Value> values;  // in insertion order
  };

  static constexpr std::size_t kMaxValueBytes = 256 * 1024;

  static SettingsStore& Instance();

  std::string GetString(const std::string& section, const std::string& key, const std::string& def = "");
  std::int32_t GetInt(const std::string& section, const std::string& key, std::int32_t def);
  void SetString(const std::string& section, const std::string& key, const std::string& value);
  void SetInt(const std::string& section, const std::string& key, std::int32_t value);

  // The two boolean readings of string flags.
  bool IsOnIff1(const std::string& section, const std::string& key);     // "1" only
  bool IsOnUnless0(const std::string& section, const std::string& key);  // all but "0"

  bool Has(const std::string& section, const std::string& key);
  void Remove(const std::string& section, const std::string& key);
  void RemoveSection(const std::string& section);

  // The whole store, sections in order (the transfer tools and the setup pages).
  std::vector<Section> Snapshot();
  // Merges sections and values into the store and writes it once.
  void Merge(const std::vector<Section>& sections);
  // Applies the steps of a registry file in order (values set or deleted,
  // sections added or deleted with the sections below them) and writes once.
  void Apply(const std::vector<regfile::Change>& changes);

  const std::string& FilePath() const { return path_; }

  // Tests: forget the instance so the next Instance() reads the environment anew.
  static void ResetForTest();

 private:
  explicit SettingsStore(std::string path);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  class Impl;
  std::string path_;
  Impl* impl_;
  friend class SettingsStoreTestAccess;
};
