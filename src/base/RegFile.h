// RegFile: the registry export text format, as the settings store keeps its
// profile and as the transfer tools exchange it with the registry editor.
//
// Parse accepts
//   - "REGEDIT4" files (single-byte; CRLF or LF line ends) and
//   - "Windows Registry Editor Version 5.00" files in UTF-16LE with a byte
//     order mark, turned into Latin-1 (characters above 0xFF become '?').
// Lines: "[HKEY...]" opens a key, "[-HKEY...]" deletes a key with its sub-keys,
// "Key"="text" (escapes \\ and \"), "Key"=dword:xxxxxxxx, "Key"=- (delete the
// value), @ for the default value, hex:/hex(n): byte lists continued by a
// trailing backslash (hex(1) and hex(2) become strings decoded from their bytes,
// UTF-16LE in version 5 files and single-byte in REGEDIT4; other kinds are
// skipped), ';' comments and blank lines. Only keys under kRootKey are taken:
// the root itself is the section "", deeper keys keep their relative path
// ("A\B") as section name; other keys are skipped.
//
// Parse never fails: unreadable lines are skipped and counted as damage, with
// one log line each (the first kMaxNotes). Lines longer than kMaxLineBytes and
// lines holding NUL bytes count as damage.
//
// Write emits REGEDIT4 with CRLF line ends: header, blank line, the root key
// block, then one block per section, each block followed by a blank line.
// Integers are dword:%08x; strings holding CR, LF or NUL are written as hex(1)
// so that every line stays one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/SettingsStore.h"

namespace regfile {

inline constexpr char kRootKey[] = "HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale";
inline constexpr std::size_t kMaxLineBytes = 1 << 20;
inline constexpr int kMaxNotes = 20;

// One step of a file, applied in file order.
struct Change {
  enum class Kind {
    kAddSection,     // "[key]": the section exists from now on
    kDeleteSection,  // "[-key]": the section and every section below it
    kSetValue,       // value holds name, type and content
    kDeleteValue,    // "name"=-: value.name names it
  };
  Kind kind = Kind::kAddSection;
  std::string section;
  SettingsStore::Value value;
};

struct ParseResult {
  bool empty = true;       // nothing but blank lines
  bool header_ok = false;  // a recognised header line comes first
  bool unicode = false;    // UTF-16LE with byte order mark
  int damage = 0;          // lines (or bytes) that could not be read
  int skipped = 0;         // readable but left out: foreign keys, value kinds, '?'
  std::vector<Change> changes;
  std::vector<std::string> notes;  // log lines, without the file's name
};

ParseResult Parse(std::string_view bytes);

// The whole store as a REGEDIT4 file. A section named "" is the root key.
std::string Write(const std::vector<SettingsStore::Section>& sections);

}  // namespace regfile
