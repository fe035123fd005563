// The public corpus stored twice, the second time with changes (values
// changed, remittance lines in other letter case, some files doubled, some
// left out), compared by the indexed comparison and by the plain scan: both
// give the same grid, row by row and cell by cell with states and colours,
// and the same counters, whichever side lists the rows.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "matching/MatchRun.h"
#include "matching/PlainScan.h"
#include "matching/StoredSets.h"
#include "sql/DBSpLink.h"
#include "ui/model/MatchingViewGrid.h"

namespace {

// Root of the corpus; each entry of kTypes names a subfolder below it, so the files of MT103 are
// read from kCorpus + "MT103".
const std::string kCorpus = QV_SHARED_DIR "/corpus/";
// The order here fixes the running file number n in SetUp. Adding, removing or reordering a type
// shifts which files are changed (n % 3), doubled (n % 7) or left out (n % 5).
const char* const kTypes[] = {"MT103", "MT202", "MT940", "MT942", "MT950", "MT540", "MT541", "MT543"};

// Lists the entries of a folder whose names don't start with '.', which skips "." and "..". It
// returns them as full paths. A folder that can't be opened gives an empty list, not an error.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') files.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
  }
  // readdir gives no fixed order, so sorting keeps each file's number n the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// rfind(tag, 0) only searches at position 0, so it is a prefix test. An empty tag list gives
// false.
bool StartsWithAny(const std::string& line, std::initializer_list<const char*> tags) {
  for (const char* tag : tags) {
    if (line.rfind(tag, 0) == 0) return true;
  }
  return false;
}

// The changed copy of file number n: its key fields kept, '5' made '6'
// elsewhere in every third file, remittance and statement lines in lower
// case, every seventh file doubled.
std::string Changed(const std::string& text, std::size_t n) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The line keeps its '\n'. A last line without one ends at the text's end. Example: "a\nb" is
    // split into "a\n" and "b".
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    // These three tags are tested first, so in a third file they are lowercased and keep their
    // digits.
    if (StartsWithAny(line, {":70:", ":86:", ":72:"})) {
      for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (n % 3 == 0 && line.rfind(':', 0) == 0 &&
               !StartsWithAny(line, {":20:", ":20C:", ":32A:", ":25:", ":25P:", ":28C:"})) {
      // Only lines that start a field (leading ':') are changed, and the key tags are spared so
      // the messages still pair up. Continuation lines are left alone. Example: n = 0, 3, 6 …
      // change a ":32B:" line but not a ":20:" line.
      std::replace(line.begin(), line.end(), '5', '6');
    }
    out += line;
    start = end;
  }
  // A doubled copy repeats the changed text after "\r\n". Example: n = 21 is both digit-changed
  // (21 % 3 == 0) and doubled (21 % 7 == 0).
  return n % 7 == 0 ? out + "\r\n" + out : out;
}

// Holds one run's result next to the grid that its buildView hook filled.
struct Grid {
  matching::MatchRunResult run;
  MatchingGrid grid;
};

class CorpusOracleTest : public matchtest::StoredSets {
 protected:
  void SetUp() override {
    StoredSets::SetUp();
    std::size_t n = 0;
    for (const char* type : kTypes) {
      for (const std::string& file : Files(kCorpus + type)) {
        const std::string text = testenv::ReadFile(file);
        const std::string name = std::to_string(n) + ".fin";
        master_.importIds.push_back(Store("m" + name, text));
        // Files with n % 5 == 4 (4, 9, 14 …) get no compare copy, so their master messages find no
        // partner.
        if (n % 5 != 4) compare_.importIds.push_back(Store("c" + name, Changed(text, n)));
        ++n;
      }
    }
    master_.text = "master";
    compare_.text = "compare";
    sql::DBSpLink link(database_->Connection());
    // One rule each for MT103, MT540 and MT940, so both runs also meet rule matches and their
    // warnings.
    link.Call("INSERT INTO tMatchRules (MRLId, MRLMsgType, MRLMatchKeyStart, MRLMatchKeyRegex) VALUES "
              "(1, 'MT103', 'MT103_', '^(\\d\\d[A-Z]?)_'), (2, 'MT540', 'MT540_', '^([A-Z]+)_'), "
              "(3, 'MT940', 'MT940_61_', '(\\d{6})')");
  }

  // Runs one match. With plain set, the makeComparer hook puts the plain scan in place of the
  // default comparer. Both runs build the grid with the same settings, so any difference comes
  // from the comparer.
  void Fill(Grid& g, const matching::MatchRunOptions& options, bool plain) {
    matching::MatchRunHooks hooks;
    if (plain) {
      hooks.makeComparer = [](const matching::MatchData& d) { return std::make_unique<matchtest::PlainScanComparer>(d); };
    }
    hooks.buildView = [&g](matching::MatchData& data, const matching::MatchComparer& comparer,
                           const matching::MatchRunOptions& o, matching::MatchCounters& counters) {
      MatchingGridSettings s;
      s.showBlock[kBasicHeaderBlock] = true;
      s.showBlock[kApplicationHeaderBlock] = true;
      // An ASSERT inside the lambda only leaves the lambda; the failure is still recorded for the
      // test.
      ASSERT_TRUE(g.grid.Fill(data, comparer, o, s, counters));
    };
    g.run = matching::RunMatch(*database_, master_, compare_, options, hooks);
    ASSERT_TRUE(g.run.completed) << Warnings();
  }

  matching::MatchSelection master_;
  matching::MatchSelection compare_;
};

TEST_F(CorpusOracleTest, IndexedRunGivesThePlainScansGridAndCounters) {
  // Guards against a corpus that wasn't found, since Files returns an empty list without failing.
  ASSERT_GT(master_.importIds.size(), 150u);
  // Four runs: each side listing the rows, with and without match keys shown.
  for (const int side : {0, 1}) {
    for (const bool keys : {false, true}) {
      SCOPED_TRACE("side " + std::to_string(side) + (keys ? " with keys" : ""));
      matching::MatchRunOptions options;
      options.side = side == 0 ? matching::MatchSide::kMasterRows : matching::MatchSide::kCompareRows;
      options.showMatched = true;
      options.showUnmatched = true;
      options.text.showKeys = keys;
      Grid indexed;
      Grid plain;
      Fill(indexed, options, false);
      Fill(plain, options, true);
      EXPECT_EQ(indexed.run.counters, plain.run.counters);
      // The changes show: differences, rule warnings and unmatched messages.
      EXPECT_GT(indexed.run.counters.messages, 200);
      EXPECT_GT(indexed.run.counters.differences, 20);
      EXPECT_GT(indexed.run.counters.warnings, 5);
      // The row counts must agree before rows are compared by index.
      ASSERT_EQ(indexed.grid.RowCount(), plain.grid.RowCount());
      const SwiftViewCodeTables codes;
      int notMatched = 0;
      for (int row = 0; row < indexed.grid.RowCount(); ++row) {
        ASSERT_EQ(indexed.grid.JoinedRow(row), plain.grid.JoinedRow(row)) << row;
        ASSERT_EQ(indexed.grid.State(row), plain.grid.State(row)) << row;
        ASSERT_EQ(indexed.grid.Level(row), plain.grid.Level(row)) << row;
        // Every column's colours are compared, not only the value columns.
        for (int column = 0; column < MatchingGrid::kColumns; ++column) {
          const SwiftViewCellStyle a = indexed.grid.Style(row, column, codes);
          const SwiftViewCellStyle b = plain.grid.Style(row, column, codes);
          ASSERT_TRUE(a.background == b.background && a.foreground == b.foreground) << row << "/" << column;
        }
        // Expected above zero because of the files left out of the compare set.
        if (indexed.grid.Cell(row, MatchingGrid::kColumnB) == "??? not matched ???") ++notMatched;
      }
      EXPECT_GT(notMatched, 0);
      // The counters of each message must agree as well, not just the totals.
      const auto& a = indexed.run.data->rowCounters;
      const auto& b = plain.run.data->rowCounters;
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t m = 0; m < a.size(); ++m) {
        ASSERT_TRUE(a[m].differences == b[m].differences && a[m].warnings == b[m].warnings) << m;
      }
    }
  }
}

}  // namespace
