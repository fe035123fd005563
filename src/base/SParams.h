// SParams: the parameter file Quorvale.ini (format database connection
// strings and their timeout).
//
// Located at InstallDirectory + "Quorvale.ini", or "./Quorvale.ini" when that
// setting is empty; created with the built-in default text when it cannot be
// opened. Read once per process on the first Instance(). Lines are section
// headers "[NAME]" and "key = value" lines; the first entry of a section and
// key wins. A file that cannot be opened even after creating it raises
// SException "Can't open parameter file <path>" (module SParams, line 95) and
// leaves the list empty.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct ParameterEntry {
  std::string section;
  std::string key;
  std::string value;
};

class SParams {
 public:
  static SParams& Instance();

  std::string Lookup(const std::string& section, const std::string& key, bool& found) const;
  const std::string& Path() const { return path_; }
  const std::vector<ParameterEntry>& Entries() const { return entries_; }

  // The text written into a missing parameter file.
  static std::string DefaultText();
  // Loads a file at the path (no creation); for the instance and for tests.
  static std::vector<ParameterEntry> ParseFile(std::FILE* file, const std::string& path);

  static void ResetForTest();

 private:
  SParams() = default;
  void Load();
  std::string path_;
  std::vector<ParameterEntry> entries_;
};
