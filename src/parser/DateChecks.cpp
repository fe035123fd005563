#include "parser/DateChecks.h"

#include <algorithm>

#include "base/Regex.h"

namespace datecheck {
namespace {

constexpr int kDateType = 3;
constexpr int kTimeType = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(std::string_view s, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (s[i] - '0');
  return value;
}

bool IsLeap(int year, bool fullYear) {
  if (year % 4 != 0) return false;
  return !fullYear || year % 100 != 0 || year % 400 == 0;
}

bool AppliesTo(const FieldDetailRow& row, std::size_t lineNumber, std::size_t lineCount) {
  switch (row.lineSelector) {
    case FieldDetailRow::kEveryLine: return true;
    case FieldDetailRow::kLastLine: return lineNumber == lineCount;
    case FieldDetailRow::kNoLine: return false;
    default: return lineNumber == static_cast<std::size_t>(row.lineSelector);
  }
}

const char* DateForm(std::size_t digits) {
  return digits == 8 ? "YYYYMMDD" : digits == 6 ? "YYMMDD" : "MMDD";
}

const char* TimeForm(std::size_t digits) { return digits == 6 ? "HHMMSS" : digits == 4 ? "HHMM" : "HH"; }

}  // namespace

bool IsValidDate(std::string_view digits) {
  const std::size_t n = digits.size();
  if ((n != 8 && n != 6 && n != 4) || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
  const std::size_t yearDigits = n - 4;
  const int month = Number(digits, yearDigits, 2);
  const int day = Number(digits, yearDigits + 2, 2);
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[month - 1]) return false;
  if (month == 2 && day == 29 && yearDigits > 0) return IsLeap(Number(digits, 0, yearDigits), yearDigits == 4);
  return true;
}

bool IsValidTime(std::string_view digits) {
  const std::size_t n = digits.size();
  if ((n != 6 && n != 4 && n != 2) || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
  if (Number(digits, 0, 2) > 23) return false;
  for (std::size_t at = 2; at < n; at += 2) {
    if (Number(digits, at, 2) > 59) return false;
  }
  return true;
}

std::vector<const FieldDetailRow*> DateTimeRows(const RuleSet& rules, std::string_view tag) {
  std::span<const FieldDetailRow> rows;
  if (!rules.extraFieldDetails.empty()) rows = rules.extraFieldDetails.Find(tag);
  if (rows.empty()) rows = rules.fieldDetails.Find(tag);
  std::vector<const FieldDetailRow*> found;
  for (const FieldDetailRow& row : rows) {
    if (row.FLDType == kDateType || row.FLDType == kTimeType) found.push_back(&row);
  }
  return found;
}

std::string DateCheckHint(const RuleSet& rules, std::string_view tag, std::span<const std::string_view> values) {
  const std::vector<const FieldDetailRow*> rows = DateTimeRows(rules, tag);
  return DateCheckHint(rows, values);
}

std::string DateCheckHint(std::span<const FieldDetailRow* const> rows, std::span<const std::string_view> values) {
  const char* dateForm = nullptr;  // of the first date and time met, or of the faulty one
  const char* timeForm = nullptr;
  bool valid = true;
  for (const FieldDetailRow* detail : rows) {
    const FieldDetailRow& row = *detail;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!AppliesTo(row, i + 1, values.size())) continue;
      RegexGroup group;
      try {
        if (!regex::Search(row.Pattern(), values[i], &group) || !group.matched) continue;
      } catch (const RegexError&) {
        break;  // the decomposition reports the pattern
      }
      std::string_view value = group.text;
      if (row.FLDType == kTimeType && !value.empty() && value[0] == 'N') value.remove_prefix(1);
      if (value.empty() || !std::all_of(value.begin(), value.end(), IsDigit)) continue;
      const bool date = row.FLDType == kDateType;
      const bool ok = date ? IsValidDate(value) : IsValidTime(value);
      const char*& form = date ? dateForm : timeForm;
      if (form == nullptr || (!ok && valid)) form = date ? DateForm(value.size()) : TimeForm(value.size());
      valid = valid && ok;
    }
  }
  if (valid) return std::string();
  std::string hint = "Found Tag but no valid data string.\r\n Check allowed ";
  if (dateForm != nullptr && timeForm != nullptr) {
    hint += std::string("date/time format '") + dateForm + " and " + timeForm + "'";
  } else if (dateForm != nullptr) {
    hint += std::string("date format '") + dateForm + "'";
  } else {
    hint += std::string("time format '") + timeForm + "'";
  }
  return hint + ":\r\n";
}

}  // namespace datecheck
