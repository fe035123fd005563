#include "rules/GeneralTools.h"

#include "base/SException.h"
#include "rules/DisplayFormats.h"
#include "rules/ObjectId.h"

namespace generaltools {
namespace {

constexpr const char* kImportStatusNames[] = {"Ready to Load", "Parsing...",  "Loaded",     "Saving to DB...",
                                              "Save Error",    "Saved in DB", "Deactivated"};
constexpr const char* kDataTypeNames[] = {"String", "Numeric", "Integer", "Date", "DateTime", "Time", "Currency"};
constexpr int kDataTypeCount = 7;
constexpr std::size_t kGroupDigitsMaxLength = 50;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ImportStatusName(int code) {
  if (code < 0 || code > 6) return "Undefined";
  return kImportStatusNames[code];
}

std::string DataTypeName(int code) {
  if (code < 0 || code >= kDataTypeCount) return "Undef";
  return kDataTypeNames[code];
}

int DataTypeCode(std::string_view name) {
  for (int code = 0; code < kDataTypeCount; ++code) {
    if (name == kDataTypeNames[code]) return code;
  }
  return kDataTypeCount;
}

std::string NewId() { return ObjectId::New().Text(); }

std::string GroupDigits(std::string_view text) { return GroupDigits(text, DisplayGroupingChar()); }

std::string GroupDigits(std::string_view text, std::string_view groupingChar) {
  if (groupingChar.empty() || text.size() >= kGroupDigitsMaxLength) return std::string(text);
  std::string_view integerPart = text;
  std::string_view rest;
  if (!text.empty() && text.back() == '.') {
    integerPart.remove_suffix(1);
  } else if (const auto dot = text.rfind('.'); dot != std::string_view::npos) {
    integerPart = text.substr(0, dot);
    rest = text.substr(dot);
  }
  std::size_t digitCount = 0;
  for (char c : integerPart) digitCount += IsDigit(c) ? 1 : 0;

  std::string result;
  result.reserve(text.size() + digitCount / 3 * groupingChar.size());
  std::size_t seen = 0;
  for (char c : integerPart) {
    if (IsDigit(c)) {
      // A separator goes before every third digit from the right that has
      // more digits to its left.
      if (seen > 0 && (digitCount - seen) % 3 == 0) result += groupingChar;
      ++seen;
    }
    result += c;
  }
  result += rest;
  return result;
}

std::string DisplayDate(std::string_view text) {
  const DisplayFormats& formats = GetDisplayFormats();
  return DisplayDate(text, formats.datePattern, formats.dateSeparator);
}

std::string DisplayDate(std::string_view text, std::string_view datePattern, std::string_view separator) {
  std::string_view year;
  std::string_view month;
  std::string_view day;
  if (text.size() == 8) {
    year = text.substr(0, 4);
    month = text.substr(4, 2);
    day = text.substr(6, 2);
  } else if (text.size() == 6) {
    year = text.substr(0, 2);
    month = text.substr(2, 2);
    day = text.substr(4, 2);
  } else {
    return std::string(text);
  }
  const bool dayFirst = datePattern == "dd.MM.yyyy";
  std::string result;
  result.reserve(text.size() + 2 * separator.size());
  result += dayFirst ? day : month;
  result += separator;
  result += dayFirst ? month : day;
  result += separator;
  result += year;
  return result;
}

std::string DisplayTime(std::string_view text) {
  if (text.size() != 6 && text.size() != 4) return std::string(text);
  std::string result;
  result.reserve(8);
  result += text.substr(0, 2);
  result += ':';
  result += text.substr(2, 2);
  if (text.size() == 6) {
    result += ':';
    result += text.substr(4, 2);
  }
  return result;
}

std::string XmlEntitiesEncode(std::string_view text) {
  std::string out;
  AppendXmlEntitiesEncoded(text, out);
  return out;
}

void AppendXmlEntitiesEncoded(std::string_view text, std::string& out) {
  if (text.size() > kXmlEncodeMaxLength) THROW_SEXCEPTION("string buffer too small (function XmlEntitiesEncode).");
  out.reserve(out.size() + text.size());
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&apos;"; break;
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      default: continue;
    }
    out.append(text.substr(plainStart, i - plainStart));
    out.append(entity);
    plainStart = i + 1;
  }
  out.append(text.substr(plainStart));
}

int Split(std::string_view text, std::string_view separator, bool keepEmpty, std::vector<std::string>& pieces) {
  if (text.empty() || separator.empty()) return 0;
  std::size_t found = text.find(separator);
  if (found == std::string_view::npos) {
    pieces.emplace_back(text);
    return 1;
  }
  int count = 0;
  std::size_t start = 0;
  while (found != std::string_view::npos) {
    if (found > start || keepEmpty) pieces.emplace_back(text.substr(start, found - start));
    ++count;
    start = found + separator.size();
    found = text.find(separator, start);
  }
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return count;
}

}  // namespace generaltools
