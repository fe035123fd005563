#include "ui/model/FileViewFiles.h"

#include <fstream>

#include "base/SException.h"
#include "base/TempFiles.h"

namespace {

// Writes each "\n" as "\r\n" and drops every "\r"; false when the file
// cannot be opened or written.
bool WriteWithCrLf(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string buffer;
  buffer.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') buffer += '\r';
    buffer += c;
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

namespace fileviewfiles {

std::string WritePastedText(std::string_view text) {
  const std::string path = tempfiles::MakeTempFile(std::string(fileviewtext::kTempPrefix));
  if (path.empty()) THROW_SEXCEPTION(std::string(fileviewtext::kNoTempName));
  tempfiles::Register(path);
  if (!WriteWithCrLf(path, text)) THROW_SEXCEPTION(std::string(fileviewtext::kNoTempFile));
  return path;
}

std::string SaveFileName(const std::string& chosen) {
  const std::size_t slash = chosen.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (chosen.find('.', nameStart) != std::string::npos) return chosen;
  return chosen + std::string(fileviewtext::kSaveExtension);
}

void SaveText(const std::string& path, std::string_view text) {
  if (!WriteWithCrLf(path, text)) THROW_SEXCEPTION("Cannot write the file " + path + ".");
}

}  // namespace fileviewfiles
