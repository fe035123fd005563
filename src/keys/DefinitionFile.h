// DefinitionFile: reads a definition file (an XML document) for the match key
// and reference definitions and hands out its attribute values as single-byte
// texts.
//
// The file may be UTF-8 or declare ISO-8859-1; character references
// ("&#167;") work in both. Values come back as Latin-1: characters above
// 0xFF become "?", bytes that are not UTF-8 stay as they are (a Latin-1 file
// without declaration).
//
// Failures never raise: Open shows the warning "<failureHead> (File: <path>)"
// followed by "\nFile doesn't exist or no Read Permission." for a file that
// cannot be read, or by the parser's reason for a file that is not XML, and
// returns false. Single-threaded (one load at a time).
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace keys {

class DefinitionFile {
 public:
  bool Open(const std::string& path, std::string_view failureHead);

  // The first element of each name, nested: Section({"PMML", "ApplConfig"}).
  // An empty node when one is missing (the caller's warning names it).
  pugi::xml_node Section(std::initializer_list<const char*> names) const;

  // The attribute's value in Latin-1; "" when missing.
  static std::string Value(const pugi::xml_node& node, const char* attribute);

  // Shows "<failureHead> (File: <path>)\n<reason>".
  void Warn(std::string_view reason) const;

 private:
  pugi::xml_document document_;
  std::string path_;
  std::string head_;
};

// UTF-8 to Latin-1 as described above.
std::string Latin1FromUtf8(std::string_view text);

}  // namespace keys
