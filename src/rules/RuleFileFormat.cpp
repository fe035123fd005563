#include "rules/RuleFileFormat.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>

namespace rulefile {

std::string StateTableFileName(std::string_view type) {
  std::string name = "StateTable";
  if (type.size() >= 3) name.push_back(type[2]);
  name += ".dat";
  return name;
}

std::string RulePath(std::string_view folder, std::string_view release, std::string_view fileName) {
  std::string path;
  path.reserve(folder.size() + release.size() + fileName.size() + 1);
  path.append(folder).push_back('/');
  path.append(release).append(fileName);
  return path;
}

FilePtr OpenForReading(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) file.reset();
  return file;
}

bool ReadRest(std::FILE* file, std::string* out) {
  struct stat info {};
  if (fstat(fileno(file), &info) == 0 && info.st_size > 0) out->reserve(out->size() + info.st_size);
  char buffer[8192];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) out->append(buffer, read);
  return !std::ferror(file);
}

bool LineReader::Next(std::string_view* line, bool* tooLong) {
  if (pos_ >= text_.size()) return false;
  const std::string_view rest = text_.substr(pos_);
  std::size_t end = rest.find('\n');
  const bool hasEnd = end != std::string_view::npos;
  if (!hasEnd) end = rest.size();
  const bool longer = end > maxLength_;
  ++lineNumber_;
  if (tooLong) *tooLong = longer && mode_ == LongLines::kWhole;
  if (longer && mode_ == LongLines::kSplit) {
    *line = rest.substr(0, maxLength_);
    pos_ += maxLength_;  // the rest of the line follows as the next piece
    return true;
  }
  *line = rest.substr(0, end);
  pos_ += end + (hasEnd ? 1 : 0);
  return true;
}

std::size_t SplitFields(std::string_view line, std::span<std::string_view> out) {
  if (line.find(kSeparator) == std::string_view::npos) return 0;
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < out.size()) {
    const std::size_t sep = line.find(kSeparator, start);
    if (sep == std::string_view::npos) {
      out[count++] = line.substr(start);
      break;
    }
    out[count++] = line.substr(start, sep - start);
    start = sep + 1;
  }
  return count;
}

int ToInt(std::string_view text) {
  std::size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value >= limit) {
      value = limit;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

std::string_view TrimRightCrLf(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeftBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view TrimRightBlanksCrLf(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanksCrLf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  return TrimRightBlanksCrLf(text);
}

}  // namespace rulefile
