#include "blocks/HeaderChecks.h"

#include "blocks/ReportedPattern.h"

namespace {

constexpr char kLtIdentifierPattern[] = "^[{]1:[A-Z]{1}[0-9]{2}([0-9A-Z]{12}).*$";
constexpr char kSessionPattern[] = "^[{]1:[A-Z]{1}[0-9]{2}[0-9A-Z]{12}([0-9]{4}).*$";
constexpr char kSequencePattern[] = "^[{]1:[A-Z]{1}[0-9]{2}[0-9A-Z]{12}[0-9]{4}([0-9]{6})[}]$";

constexpr char kInputTypePattern[] = "^[{]2:I([0-9]{3}).*$";
constexpr char kReceiverPattern[] = "^[{]2:I[0-9]{3}([0-9A-Z]{12}).*$";
constexpr char kObsolescencePattern[] = "^[{]2:I[0-9]{3}[0-9A-Z]{12}.{2}([0-9]{3})[}]$";

constexpr char kOutputTypePattern[] = "^[{]2:O([0-9]{3}).*$";
constexpr char kInputTimePattern[] = "^[{]2:O[0-9]{3}([0-9]{10}).*$";
constexpr char kMirPattern[] = "^[{]2:O[0-9]{3}[0-9]{10}([0-9A-Z]{22}).*$";
constexpr char kOutputTimePattern[] = "^[{]2:O[0-9]{3}[0-9]{10}[0-9A-Z]{22}([0-9]{10}).*$";

constexpr char kUserHeaderError[] =
    "Format error in User Header Block: Please have a look to the SWIFT FIN Service Desription / User "
    "Header Block ";

bool At(std::string_view block, std::size_t position, std::string_view allowed) {
  return position < block.size() && allowed.find(block[position]) != std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Five two-digit numbers; false unless all ten characters are digits.
bool ReadPairs(std::string_view text, int pairs[5]) {
  if (text.size() != 10) return false;
  for (int i = 0; i < 5; ++i) {
    const char high = text[2 * i];
    const char low = text[2 * i + 1];
    if (!IsDigit(high) || !IsDigit(low)) return false;
    pairs[i] = (high - '0') * 10 + (low - '0');
  }
  return true;
}

bool ValidParts(int year, int month, int day, int hour, int minute) {
  return year >= 0 && year <= 99 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
         hour <= 24 && minute >= 0 && minute <= 59;
}

RegexGroup Capture(std::string_view pattern, std::string_view block) {
  RegexGroup group;
  if (!blocks::SearchPattern(pattern, block, &group)) group = RegexGroup{};
  return group;
}

}  // namespace

bool IsValidTimeDate(std::string_view hhmmyymmdd) {
  int p[5];
  return ReadPairs(hhmmyymmdd, p) && ValidParts(p[2], p[3], p[4], p[0], p[1]);
}

bool IsValidDateTime(std::string_view yymmddhhmm) {
  int p[5];
  return ReadPairs(yymmddhhmm, p) && ValidParts(p[0], p[1], p[2], p[3], p[4]);
}

BlockCheckResult CheckBasicHeader(std::string_view block) {
  if (!At(block, 3, "FAL")) {
    return BlockCheckResult::Failed(
        "Format error in Basic Header Block: Expected Application Identifier F, A or L", 3, 1);
  }
  if (block.size() < 6 || !IsDigit(block[4]) || !IsDigit(block[5])) {
    return BlockCheckResult::Failed(
        "Format error in Basic Header Block: Service Identifier must consist of 2 digits.", 4, 2);
  }
  if (!blocks::SearchPattern(kLtIdentifierPattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Basic Header Block: LT Identifier must be a 12-character FIN address.", 6, 12);
  }
  if (!blocks::SearchPattern(kSessionPattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Basic Header Block: Session Number must consist of 4 digits.", 18, 4);
  }
  if (!blocks::SearchPattern(kSequencePattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Basic Header Block: Sequence Number must consist of 6 digits.", 22, 6);
  }
  return BlockCheckResult{};
}

BlockCheckResult CheckApplicationHeader(std::string_view block) {
  if (At(block, 3, "I")) return CheckInputApplicationHeader(block);
  if (At(block, 3, "O")) return CheckOutputApplicationHeader(block);
  return BlockCheckResult::Failed(
      "Format error in Application Header: Expected Input/Output Identifier I or O", 3, 1);
}

BlockCheckResult CheckInputApplicationHeader(std::string_view block) {
  const std::size_t length = block.size();
  if (!At(block, 3, "I")) {
    return BlockCheckResult::Failed("Format error in Application Header: Expected Input/Output Identifier I",
                                    3, 1);
  }
  if (!blocks::SearchPattern(kInputTypePattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Message Type must consist of 3 digits.", 4, 3);
  }
  if (!blocks::SearchPattern(kReceiverPattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Receiver's Address must consist of 12 characters.", 7, 12);
  }
  if (!At(block, 15, "X")) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Receiver's Address must have LT Code of 'X'.", 15, 1);
  }
  if (!At(block, 19, "SUN")) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Message Priority must be 'S', 'U' or 'N'.", 19, 1);
  }
  if (length >= 22 && !(IsDigit(block[20]) || block[20] == ' ')) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Delivery Monitoring must be a digit.", 20, 1);
  }
  if (length > 22 && !blocks::SearchPattern(kObsolescencePattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Obsolescence Period must consist of 3 digits.", 21, 3);
  }
  return BlockCheckResult{};
}

BlockCheckResult CheckOutputApplicationHeader(std::string_view block) {
  if (block.empty()) return BlockCheckResult{};
  if (!At(block, 3, "O")) {
    return BlockCheckResult::Failed("Format error in Application Header: Expected Input/Output Identifier O",
                                    3, 1);
  }
  if (!blocks::SearchPattern(kOutputTypePattern, block)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Message Type must consist of 3 digits.", 4, 3);
  }
  const RegexGroup input_time = Capture(kInputTimePattern, block);
  if (!input_time.matched) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Input time and date must consist of 10 digits.", 7, 10);
  }
  if (!IsValidTimeDate(input_time.text)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Input time and date must have format (HHMMYYMMDD).", 7, 10);
  }
  if (!blocks::SearchPattern(kMirPattern, block)) {
    return BlockCheckResult::Failed("Format error in Application Header: MIR must consist of 22 characters.",
                                    11, 28);
  }
  const RegexGroup output_time = Capture(kOutputTimePattern, block);
  if (!output_time.matched || !IsValidDateTime(output_time.text)) {
    return BlockCheckResult::Failed(
        "Format error in Application Header: Output Date and Time must have format (YYMMDDHHMM).", 39, 10);
  }
  return BlockCheckResult{};
}

const std::string& UserHeaderPattern() {
  static const std::string pattern = [] {
    const std::string value = R"([a-zA-Z0-9/\-?:().,'+\\]*)";
    const std::string priority = R"([a-zA-Z0-9/\-?:().,'+]{1,4})";
    const std::string narrative = R"([a-zA-Z0-9/\-?:().,'+\\ ]*)";
    auto tag = [](const char* number, const std::string& content) {
      return std::string("([{]") + number + ":" + content + "[}]){0,1}";
    };
    const std::string middle = tag("423", narrative) + tag("106", narrative) + tag("424", narrative) +
                               tag("111", narrative) + tag("121", narrative);
    return "^[{]3:" + tag("103", value) + tag("113", priority) + tag("108", value) +
           "(?:" + tag("115", value) + tag("119", value) + middle + "|" + tag("119", value) + middle +
           tag("115", value) + ")" + tag("165", narrative) + tag("433", narrative) + tag("434", narrative) +
           "[}]$";
  }();
  return pattern;
}

BlockCheckResult CheckUserHeader(std::string_view block) {
  if (block.empty()) return BlockCheckResult{};
  if (!blocks::SearchPattern(UserHeaderPattern(), block)) {
    return BlockCheckResult::Failed(kUserHeaderError, 0, static_cast<int>(block.size()));
  }
  return BlockCheckResult{};
}
