// The public sample corpus beside the project through the shipped rule base:
// prints, per message type, how many messages were accepted, accepted with a
// warning and rejected, with the first rejection's error; fails when a
// message the corpus believes valid is rejected, or one it marks invalid is
// accepted, unless corpus_exceptions.tsv lists it with the reason (and a
// listed message whose outcome changed is reported, so the list stays true).
// The corpus beside the project is part of the test: without it the test
// fails. The totals are pinned, so that a run that reads fewer files or
// messages, or judges them differently, fails too; update them together with
// the exceptions when the rule base changes on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conformance/ConformanceParse.h"
#include "rules/GeneralTools.h"

namespace {

const std::string kCorpus = QV_SHARED_DIR "/corpus/";
const std::string kExceptions = std::string(QV_TEST_SOURCE_DIR) + "/conformance/corpus_exceptions.tsv";

// Cells of a tab-separated line, empty ones kept (an empty last one dropped).
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  generaltools::Split(line, "\t", true, cells);
  return cells;
}

struct Exception {
  std::string outcome;  // "rejected" or "accepted"
  std::string reason;
};

// "path#n" -> listed outcome; lines "path#n<TAB>outcome<TAB>reason", "#" comments.
std::map<std::string, Exception> ReadExceptions() {
  std::map<std::string, Exception> out;
  std::istringstream in(testenv::ReadFile(kExceptions));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = SplitTabs(line);
    if (cells.size() >= 3) out[cells[0]] = {cells[1], cells[2]};
  }
  return out;
}

struct TypeCount {
  int accepted = 0;
  int warned = 0;
  int rejected = 0;
  std::string firstError;
};

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  return line.size() > 100 ? line.substr(0, 100) : line;
}

// Rows of PROVENANCE.tsv (one per file), and what the run over them gives:
// messages of the types the rule base supports, and their verdicts.
constexpr int kFiles = 388;
constexpr int kChecked = 299;
constexpr int kCheckedValid = 240;
constexpr int kCheckedInvalid = 19;
constexpr int kAccepted = 166;
constexpr int kWarned = 0;
constexpr int kRejected = 133;

TEST(CorpusReport, ValidSamplesAreAcceptedAndInvalidOnesRejected) {
  struct stat info {};
  ASSERT_EQ(stat(kCorpus.c_str(), &info), 0) << "no corpus at " << kCorpus;
  parsertest::UseRules();
  SwiftParser parser;
  const std::map<std::string, Exception> exceptions = ReadExceptions();
  std::map<std::string, TypeCount> counts;
  std::set<std::string> seen;

  std::istringstream lines(testenv::ReadFile(kCorpus + "PROVENANCE.tsv"));
  std::string line;
  std::getline(lines, line);  // header
  int files = 0;
  int checkedValid = 0;
  int checkedInvalid = 0;
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = SplitTabs(line);
    if (cells.size() < 9) continue;
    ++files;
    const std::string& path = cells[0];
    const bool valid = cells[8].rfind("VALID", 0) == 0;
    const bool invalid = cells[8].rfind("INVALID", 0) == 0;
    SwiftImport import;
    parser.ParseFile(import, kCorpus + path);  // an unsupported type ends the file; the messages before it count
    for (const SwiftParsedMessage& m : import.messages) {
      if (parser.FindRuleSet(m.messageType) == nullptr) continue;
      const std::string key = path + "#" + std::to_string(m.number);
      checkedValid += valid ? 1 : 0;
      checkedInvalid += invalid ? 1 : 0;
      TypeCount& count = counts[m.messageType];
      const bool rejected = m.loadError == 1;
      if (rejected) {
        ++count.rejected;
        if (count.firstError.empty()) count.firstError = key + ": " + FirstLine(m.errorText);
      } else if (!m.errors.empty()) {
        ++count.warned;
      } else {
        ++count.accepted;
      }
      const auto listed = exceptions.find(key);
      if (listed != exceptions.end()) {
        seen.insert(key);
        EXPECT_EQ(listed->second.outcome, rejected ? "rejected" : "accepted")
            << key << " changed its outcome; listed because: " << listed->second.reason;
        continue;
      }
      if (valid && rejected) {
        ADD_FAILURE() << key << " (believed valid) rejected: " << m.errorText << " " << m.errorPosition;
      }
      if (invalid && !rejected) ADD_FAILURE() << key << " (marked invalid: " << cells[6] << ") accepted";
    }
  }
  for (const auto& [key, exception] : exceptions) {
    EXPECT_EQ(seen.count(key), 1u) << key << " is listed but was not parsed";
  }
  TypeCount total;
  std::printf("%-6s %8s %8s %8s  %s\n", "type", "accepted", "warned", "rejected", "first rejection");
  for (const auto& [type, count] : counts) {
    std::printf("%-6s %8d %8d %8d  %s\n", type.c_str(), count.accepted, count.warned, count.rejected,
                count.firstError.c_str());
    total.accepted += count.accepted;
    total.warned += count.warned;
    total.rejected += count.rejected;
  }
  EXPECT_EQ(files, kFiles);
  EXPECT_EQ(total.accepted + total.warned + total.rejected, kChecked);
  EXPECT_EQ(checkedValid, kCheckedValid);
  EXPECT_EQ(checkedInvalid, kCheckedInvalid);
  EXPECT_EQ(total.accepted, kAccepted);
  EXPECT_EQ(total.warned, kWarned);
  EXPECT_EQ(total.rejected, kRejected);
}

}  // namespace
