// The public sample corpus: every file of MT103, MT940 and MT540 messages
// that the corpus marks valid is parsed, yields as many messages as the
// corpus counts in it (files listed below with the reason excepted), and
// every message is accepted by the shipped rule base, except the messages
// listed below with the reason. The corpus beside the project is part of the
// test: without it the test fails; the totals are pinned, so that a parse
// that silently reads fewer files or messages fails too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "parser/ParserFixture.h"
#include "import/SwiftParser.h"

namespace {

const std::string kCorpus = QV_SHARED_DIR "/corpus";

struct Row {
  std::string path;
  int messages = 0;   // as the corpus counts them
  bool bare = false;  // a text block body without any block braces
};

std::vector<Row> ValidFiles() {
  std::vector<Row> rows;
  std::ifstream in(kCorpus + "/PROVENANCE.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t')) cells.push_back(cell);
    if (cells.size() < 13 || cells[8].rfind("VALID", 0) != 0) continue;
    const std::string& path = cells[0];
    if (path.rfind("MT103/", 0) == 0 || path.rfind("MT940/", 0) == 0 || path.rfind("MT540/", 0) == 0) {
      rows.push_back({path, std::atoi(cells[10].c_str()), cells[12].rfind("bare block-4 body", 0) == 0});
    }
  }
  return rows;
}

// Files with headers of which fewer messages are parsed than the corpus
// counts: the messages parsed, and why. (A bare text block body holds no
// message for the splitter, which starts a message at "{1:".) A message
// whose blocks are broken is reported and held, not parsed; a service message
// before a message counts as a message number of its own.
const std::map<std::string, std::pair<std::size_t, std::string>> kPartlyRead = {
    {"MT103/prowide-core__MT103ParserTest.java_L400.fin", {0, "a brace inside field 50K breaks the only message"}},
};

// "file#message number" of messages that samples call valid but that break the
// standard; each rejection was checked by hand.
const std::map<std::string, std::string> kRejectedWithReason = {
    {"MT103/goplasmatic-swiftmtmessage__parse_mt103.rs_L5.fin#1",
     "field 21 is not part of an MT103 (and 23B is missing)"},
    {"MT103/prowide-core__MT103ParserTest.java_L250.fin#1",
     "13C time 123123123 has nine digits where 4!n stands"},
    {"MT103/prowide-core__MT103ParserTest.java_L475.fin#1",
     "the closing -} stands on the line of 71A"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L114.fin#2",
     "mandatory 23B missing"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L33.fin#1",
     "mandatory 23B missing, -} on the line of 32A"},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L76.fin#2",
     "mandatory 23B missing, -} on the line of 32A"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L37.fin#1",
     "text block holds field 20 only"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L40.fin#1",
     "text block holds field 20 only"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L45.fin#1",
     "text block holds field 20 only"},
    {"MT103/prowide-core__MurMessageComparatorTest.java_L51.fin#1",
     "text block holds field 20 only"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L300.fin#1",
     "72 right after 20: 23B, 32A, 50a, 59a, 71A missing"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L307.fin#1",
     "72 right after 20: 23B, 32A, 50a, 59a, 71A missing"},
    {"MT103/prowide-core__SwiftMessageComparatorTest.java_L313.fin#1",
     "72 right after 20: 23B, 32A, 50a, 59a, 71A missing"},
    {"MT103/prowide-core__SwiftMessageTest.java_L347.fin#2",
     "empty text block"},
    {"MT103/prowide-core__SwiftMessageTest.java_L398.fin#1",
     "a securities text block (16R:GENL) under an MT103 header"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L240.fin#2",
     "text block holds field 20 only"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L250.fin#2",
     "mandatory 23B missing"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L553.fin#2",
     "mandatory 20 missing"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L573.fin#2",
     "mandatory 23B missing"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L620.fin#2",
     "text block holds field 20 only"},
    {"MT940/jejik-mt940__ing-dos.txt#1",
     "61: blank inside the 3!c transaction type"},
    {"MT940/php-mt940__Asn_sample#1",
     "61: an 18-character IBAN as 16x reference"},
    {"MT940/php-mt940__Asn_sample#7",
     "61: an 18-character IBAN as 16x reference"},
    {"MT940/php-mt940__Knab_sample#1",
     "86: lines longer than 65 characters"},
    {"MT940/prowide-core__AbstractMTTest.java_L286.fin#1",
     "61: supplementary details of 36 characters (34x)"},
    {"MT940/prowide-core__IssueGh148Test.java_L30.fin#1",
     "61: amount ,32 without an integer digit"},
    {"MT940/prowide-core__Bug3085740.java_L31.fin#1",
     "62M after 62F and 86: the closing balance stands twice"},
    {"MT940/prowide-core__MT940ParserTest.java_L94.fin#1",
     "an empty continuation line"},
    {"MT940/prowide-core__TabInFieldValueTest.java_L34.fin#1",
     "61: underscores outside the character set of 16x"},
    {"MT940/prowide-core__UnparsedTextListTest.java_L157.fin#1",
     "fields 20 and 25 written on one line"},
    {"MT940/wolph-mt940_ASNB__mt940.txt#1",
     "61: an 18-character IBAN as 16x reference"},
    {"MT940/wolph-mt940_ASNB__mt940.txt#5",
     "61: an 18-character IBAN as 16x reference"},
    {"MT940/wolph-mt940_ASNB__mt940.txt#25",
     "61: reference for the account owner missing"},
    {"MT940/wolph-mt940_ASNB__mt940.txt#29",
     "61: an 18-character IBAN as 16x reference"},
    {"MT940/wolph-mt940_ASNB__mt940.txt#31",
     "61: an 18-character IBAN as 16x reference"},
};

// Valid files of the three types by PROVENANCE.tsv (66 MT940, 53 MT103, 2
// MT540), 50 of them bare text block bodies; the messages read from the
// others: the corpus counts 122, less the one of kPartlyRead.
constexpr std::size_t kValidFiles = 121;
constexpr int kBareFiles = 50;
constexpr int kMessagesRead = 121;

TEST(CorpusParse, ValidMessagesOfTheShippedTypesAreAccepted) {
  struct stat info {};
  ASSERT_EQ(stat(kCorpus.c_str(), &info), 0) << "no corpus at " << kCorpus;
  parsertest::UseRules();
  SwiftParser parser;
  const std::vector<Row> rows = ValidFiles();
  EXPECT_EQ(rows.size(), kValidFiles);
  int bare = 0;
  int read = 0;
  int accepted = 0;
  std::set<std::string> listedAndSeen;
  for (const Row& row : rows) {
    SwiftImport import;
    const auto partly = kPartlyRead.find(row.path);
    const std::size_t expected = row.bare                        ? 0
                                 : partly != kPartlyRead.end() ? partly->second.first
                                                               : static_cast<std::size_t>(row.messages);
    // A file without any message fails ("Found no valid SWIFT message").
    if (parser.ParseFile(import, kCorpus + "/" + row.path) != 0 && expected != 0) {
      std::string log;
      for (const std::string& line : import.logLines) log += "\n  " + line;
      ADD_FAILURE() << row.path << " was not parsed:" << log;
      continue;
    }
    bare += row.bare ? 1 : 0;
    EXPECT_EQ(import.messages.size(), expected) << row.path << " (the corpus counts " << row.messages << ")";
    for (const SwiftParsedMessage& m : import.messages) {
      EXPECT_EQ(m.messageType, row.path.substr(0, 5)) << row.path << "#" << m.number;
      ++read;
      const std::string key = row.path + "#" + std::to_string(m.number);
      if (m.loadError != 1) {
        ++accepted;
        EXPECT_EQ(kRejectedWithReason.count(key), 0u) << key << " is accepted now";
        continue;
      }
      if (kRejectedWithReason.count(key) != 0) {
        listedAndSeen.insert(key);
        continue;
      }
      ADD_FAILURE() << key << " rejected: " << m.errorText << " " << m.errorPosition << " [" << m.errorSource << "]";
    }
  }
  for (const auto& [key, reason] : kRejectedWithReason) {
    EXPECT_EQ(listedAndSeen.count(key), 1u) << key << " is listed (" << reason << ") but was not rejected";
  }
  EXPECT_EQ(bare, kBareFiles);
  EXPECT_EQ(read, kMessagesRead);
  std::printf("corpus: %zu valid files (%d bare bodies), %d messages read, %d accepted, %zu rejected as listed\n",
              rows.size(), bare, read, accepted, listedAndSeen.size());
}

}  // namespace
