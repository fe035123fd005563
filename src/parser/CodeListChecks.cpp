#include "parser/CodeListChecks.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

// Text up to the first '/' (all of it when there is none).
std::string_view UpToSlash(std::string_view text) { return text.substr(0, text.find('/')); }

// ":QUAL//CODE[/...]": the code; "" with a data source scheme or another shape.
std::string_view SchemeCode(std::string_view value) {
  if (value.size() < 8 || value[0] != ':' || value[5] != '/' || value[6] != '/') return {};
  return UpToSlash(value.substr(7));
}

// "/CODE/hhmm+hhmm": the code or, with `sign`, the sign after the time.
std::string_view SlashedPart(std::string_view value, bool sign) {
  if (value.size() < 2 || value[0] != '/') return {};
  const std::size_t slash = value.find('/', 1);
  if (slash == std::string_view::npos) return {};
  if (!sign) return value.substr(1, slash - 1);
  return slash + 5 < value.size() ? value.substr(slash + 5, 1) : std::string_view();
}

// The parts of a statement line (61): date, entry date, mark, funds code, amount, type.
struct StatementLine {
  std::string_view mark;
  std::string_view type;  // the transaction type: one letter and three characters
};

StatementLine SplitStatementLine(std::string_view value) {
  StatementLine line;
  std::size_t pos = 0;
  while (pos < value.size() && pos < 10 && IsDigit(value[pos])) ++pos;
  if (pos != 6 && pos != 10) return line;
  std::size_t letters = pos;
  while (letters < value.size() && IsLetter(value[letters])) ++letters;
  const std::size_t run = letters - pos;
  if (run == 0) return line;
  // RC, RD, EC and ED are two letters; what follows the mark is the funds code.
  const bool twoLetters = run >= 2 && (value[pos] == 'R' || value[pos] == 'E');
  line.mark = value.substr(pos, twoLetters ? 2 : 1);
  std::size_t amount = letters;
  while (amount < value.size() && (IsDigit(value[amount]) || value[amount] == ',')) ++amount;
  if (amount > letters && amount + 4 <= value.size()) line.type = value.substr(amount, 4);
  return line;
}

bool IsIsin(std::string_view isin) {
  return isin.size() == 12 && IsUpper(isin[0]) && IsUpper(isin[1]) &&
         std::all_of(isin.begin() + 2, isin.end() - 1, [](char c) { return IsUpper(c) || IsDigit(c); }) &&
         IsDigit(isin[11]);
}

bool CheckIsin(std::string_view firstLine, std::string* errorText) {
  if (firstLine.size() < 4) return true;
  const std::string_view head = firstLine.substr(0, 4);
  if (!std::equal(head.begin(), head.end(), "ISIN", [](char a, char b) { return (a & ~0x20) == b; }))
    return true;
  if (head == "ISIN" && firstLine.size() == 17 && firstLine[4] == ' ' && IsIsin(firstLine.substr(5)))
    return true;
  *errorText = "Error (Tag 35B): '" + std::string(firstLine) +
               "' is not a valid ISIN identification.\r\n Expected 'ISIN', a blank and a 12-character ISIN "
               "(2 upper-case letters, 9 upper-case letters or digits, 1 check digit)";
  return false;
}

const char* WhatOf(CodePlace place) {
  switch (place) {
    case CodePlace::kMark:
    case CodePlace::kMark61:
      return "Debit/credit mark";
    case CodePlace::kSign13C:
      return "Sign";
    case CodePlace::kType61:
      return "Transaction type";
    case CodePlace::kLineNumber:
      return "Line number";
    default:
      return "Code";
  }
}

void Describe(const CodeList& list, std::string_view tag, std::string_view qualifier, std::string_view code,
              std::string* errorText) {
  std::string& text = *errorText;
  text = "Error (Tag ";
  text += tag;
  if (!qualifier.empty()) {
    text += "::";
    text += qualifier;
  }
  text += "): ";
  text += WhatOf(list.place());
  text += " '";
  text += code;
  text += "' is not allowed.\r\n Allowed codes: ";
  text += list.AllowedText();
  if (list.place() == CodePlace::kType61) text += " (followed by 3 characters)";
}

}  // namespace

bool CheckCodeWords(const CodeListTable& lists, std::string_view tag, std::string_view qualifier,
                    std::span<const std::string_view> lines, std::string* errorText,
                    std::size_t* failedLine) {
  return CheckCodeWords(lists.ListsOf(tag), tag, qualifier, lines, errorText, failedLine);
}

bool CheckCodeWords(const std::vector<CodeList>* found, std::string_view tag, std::string_view qualifier,
                    std::span<const std::string_view> lines, std::string* errorText, std::size_t* failedLine) {
  if (lines.empty()) return true;
  const std::string_view first = lines[0];
  *failedLine = 1;
  if (tag == "35B" && !CheckIsin(first, errorText)) return false;
  if (found == nullptr) return true;
  for (const CodeList& list : *found) {
    if (list.qualifier() != qualifier) continue;
    std::string_view code;
    switch (list.place()) {
      case CodePlace::kLine:
        code = first;
        break;
      case CodePlace::kFirst:
        code = UpToSlash(first);
        break;
      case CodePlace::kSlashed:
        code = SlashedPart(first, false);
        break;
      case CodePlace::kSign13C:
        code = SlashedPart(first, true);
        break;
      case CodePlace::kScheme:
        code = SchemeCode(first);
        break;
      case CodePlace::kMark:
        code = first.substr(0, 1);
        break;
      case CodePlace::kMark61:
        code = SplitStatementLine(first).mark;
        break;
      case CodePlace::kType61: {
        // The identification code after the letter is the bank's: only the letter is checked.
        const std::string_view type = SplitStatementLine(first).type;
        if (type.empty() || list.Contains(type.substr(0, 1))) continue;
        Describe(list, tag, qualifier, type, errorText);
        return false;
      }
      case CodePlace::kLineNumber:
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string_view line = lines[i];
          if (line.size() < 2 || line[1] != '/' || line[0] == '/') continue;
          if (!list.Contains(line.substr(0, 1))) {
            *failedLine = i + 1;
            Describe(list, tag, qualifier, line.substr(0, 1), errorText);
            return false;
          }
        }
        continue;
    }
    if (code.empty() || list.Contains(code)) continue;
    Describe(list, tag, qualifier, code, errorText);
    return false;
  }
  return true;
}
