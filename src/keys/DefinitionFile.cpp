#include "keys/DefinitionFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/MessageBox.h"

namespace keys {

bool DefinitionFile::Open(const std::string& path, std::string_view failureHead) {
  path_ = path;
  head_ = std::string(failureHead);
  // Read here, so that a folder or an unreadable file gets the same word as
  // a missing one.
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
  std::string bytes;
  if (in.is_open()) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    Warn("File doesn't exist or no Read Permission.");
    return false;
  }
  const pugi::xml_parse_result result =
      document_.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    Warn(std::string("Not an XML document: ") + result.description() + " at offset " +
         std::to_string(result.offset) + ".");
    return false;
  }
  return true;
}

pugi::xml_node DefinitionFile::Section(std::initializer_list<const char*> names) const {
  pugi::xml_node node = document_;
  for (const char* name : names) {
    node = node.child(name);
    if (!node) return node;
  }
  return node;
}

std::string DefinitionFile::Value(const pugi::xml_node& node, const char* attribute) {
  return Latin1FromUtf8(node.attribute(attribute).value());
}

void DefinitionFile::Warn(std::string_view reason) const {
  ShowWarning(head_ + " (File: " + path_ + ")\n" + std::string(reason));
}

std::string Latin1FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int length = 0;
    if ((c & 0xE0) == 0xC0)
      length = 2;
    else if ((c & 0xF0) == 0xE0)
      length = 3;
    else if ((c & 0xF8) == 0xF0)
      length = 4;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!valid) {  // not UTF-8: a Latin-1 byte
      out += static_cast<char>(c);
      continue;
    }
    if (length == 2) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      out += code <= 0xFF ? static_cast<char>(code) : '?';
    } else {
      out += '?';
    }
    i += static_cast<std::size_t>(length) - 1;
  }
  return out;
}

}  // namespace keys
