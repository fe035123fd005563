// The public sample corpus: every file splits into what its PROVENANCE.tsv
// row says (the number of messages for files with basic headers; for files
// that are a text block without headers, no message and the "no valid
// message" result), except the files listed below with the reason. No file
// makes the reader fail. The corpus must be there (QV_SHARED_DIR).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "blocks/BlockParser.h"

namespace {

const std::string kCorpus = QV_SHARED_DIR "/corpus";

struct Row {
  std::string path;
  int messages = 0;
  std::string layout;
};

std::vector<Row> ReadProvenance() {
  std::vector<Row> rows;
  std::ifstream in(kCorpus + "/PROVENANCE.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t')) cells.push_back(cell);
    if (cells.size() < 13) continue;
    rows.push_back({cells[0], std::atoi(cells[10].c_str()), cells[12]});
  }
  return rows;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the split of a file gives: complete messages, and the reasons of the
// broken pieces in file order, "; "-separated.
struct Split {
  int messages = 0;
  std::string pieces;
  bool operator==(const Split&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Split& split) {
  return out << split.messages << " messages, pieces: \"" << split.pieces << "\"";
}

// What the provenance row implies: with basic headers, its messages and no
// piece; a text block alone ("{4:" ...) is a block without basic header; a
// bare text block body holds nothing.
Split FromProvenance(const Row& row) {
  if (row.layout.rfind("blocks 1", 0) == 0 || row.layout.rfind("header blocks", 0) == 0)
    return {row.messages, ""};
  if (row.layout.rfind("block 4 only", 0) == 0) return {0, "block without basic header"};
  return {0, ""};
}

struct Exception {
  const char* path;
  int messages;
  const char* pieces;
  const char* reason;
};

constexpr char kBraceForm[] =
    "block 4 in brace form ({177:...}{451:0}}: system messages and acknowledgements) ends with \"}\", not "
    "\"-}\"";
constexpr char kAckFirst[] =
    "acknowledgements (block 4 in brace form) beside the messages they answer: a piece each, the messages "
    "are "
    "read";
constexpr char kNoTextBlock[] = "header blocks only: the message ends before any text block";
constexpr char kUnclosedTrailer[] =
    "the file ends inside the trailer (no closing \"}\"): the message is read, the trailer is a piece";
constexpr char kOpenBrace[] =
    "a \"{\" in the text block that is never closed: its \"-}\" closes only the pair";
constexpr char kDoubleBrace[] = "\"{{\" in the text block";
constexpr char kNested[] =
    "a whole message nested in block 4: its \"{1:\" starts a message of its own, the outer text block is cut";
constexpr char kUnclosedUserHeader[] =
    "the user header is not closed: the text block is read as a brace pair inside it";
constexpr char kUserHeaderFirst[] =
    "a user header before any basic header; the \"{1:val1}\" inside it starts a message that the text block "
    "after it completes";
constexpr char kAppHeaderFirst[] =
    "an application header before any basic header; \"{1:val1}\" in the brace-form block 4 starts a message "
    "without text block";
constexpr char kOneInBraceForm[] =
    "\"{1:val1}\" in the brace-form block 4 starts a message without text block; the first one's text block "
    "is "
    "cut";
constexpr char kOneInUnknownBlock[] =
    "\"{1:val1}\" in a block \"{Z:\" starts a second message; neither has a text block";
constexpr char kAckThenHeaders[] =
    "an acknowledgement (block 4 in brace form), then a message with header blocks only";

const Exception kExceptions[] = {
    {"FRAGMENT/prowide-core__ConversionServiceTest.java_L514.fin", 0, "text block missing", kNoTextBlock},
    {"FRAGMENT/prowide-core__FINWriterVisitorTest.java_L93.fin", 1, "block without basic header",
     kUserHeaderFirst},
    {"FRAGMENT/prowide-core__SwiftParserConsumeBlockLenientTest.java_L161.fin", 0, "text block missing",
     kNoTextBlock},
    {"FRAGMENT/prowide-core__SwiftParserConsumeBlockLenientTest.java_L45.fin", 0, "text block missing",
     kNoTextBlock},
    {"FRAGMENT/prowide-core__SwiftParserConsumeBlockLenientTest.java_L59.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT010/prowide-core__MT010Test.java_L26.fin", 0, "stray closing brace", kBraceForm},
    {"MT011/prowide-core__MT011Test.java_L30.fin", 0, "stray closing brace", kBraceForm},
    {"MT011/prowide-core__RJEReaderTest.java_L97.fin", 0, "stray closing brace", kBraceForm},
    {"MT011/prowide-core__SwiftMessageTest.java_L334.fin", 0, "stray closing brace", kBraceForm},
    {"MT011/prowide-core__SwiftMessageTest.java_L487.fin", 0, "stray closing brace", kBraceForm},
    {"MT015/prowide-core__MT015Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT019/prowide-core__MT019Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L31.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L35.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L39.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L43.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L47.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L51.fin", 0, "stray closing brace", kBraceForm},
    {"MT020/prowide-core__MT020Test.java_L55.fin", 0, "stray closing brace", kBraceForm},
    {"MT021/prowide-core__MT021Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L31.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L35.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L39.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L43.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L47.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L51.fin", 0, "stray closing brace", kBraceForm},
    {"MT022/prowide-core__MT022Test.java_L55.fin", 0, "stray closing brace", kBraceForm},
    {"MT023/prowide-core__MT023Test.java_L27.fin", 0, "stray closing brace", kBraceForm},
    {"MT024/prowide-core__MT024Test.java_L29.fin", 0, "stray closing brace", kBraceForm},
    {"MT025/prowide-core__MT025Test.java_L29.fin", 0, "stray closing brace", kBraceForm},
    {"MT028/prowide-core__FINWriterVisitorTest.java_L123.fin", 0,
     "block without basic header; text block missing", kAppHeaderFirst},
    {"MT028/prowide-core__FINWriterVisitorTest.java_L138.fin", 0, "text block not closed; text block missing",
     kOneInBraceForm},
    {"MT028/prowide-core__MT028Test.java_L29.fin", 0, "stray closing brace", kBraceForm},
    {"MT028/prowide-core__MT028Test.java_L32.fin", 0, "stray closing brace", kBraceForm},
    {"MT028/prowide-core__MT028Test.java_L34.fin", 0, "stray closing brace", kBraceForm},
    {"MT031/prowide-core__MT031Test.java_L28.fin", 0, "stray closing brace", kBraceForm},
    {"MT094/prowide-core__SwiftParserTest.java_L450.fin", 0, "stray closing brace", kBraceForm},
    {"MT096/prowide-core__SwiftParserParseBlockTest.java_L105.fin", 1, "text block not closed", kNested},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L170.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L66.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L73.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L81.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L89.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L97.fin", 0, "text block missing",
     kNoTextBlock},
    {"MT103/prowide-core__AbstractMTTest.java_L138.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__AbstractMTTest.java_L273.fin", 0, "text block missing", kUnclosedUserHeader},
    {"MT103/prowide-core__ConversionServiceTest.java_L209.fin", 0, "text block missing; text block missing",
     kOneInUnknownBlock},
    {"MT103/prowide-core__ConversionServiceTest.java_L71.fin", 0, "text block missing", kNoTextBlock},
    {"MT103/prowide-core__ConversionServiceTest.java_L87.fin", 0, "text block missing", kNoTextBlock},
    {"MT103/prowide-core__MT103-bulk-with-ack.rje", 3,
     "stray closing brace; stray closing brace; stray closing brace", kAckFirst},
    {"MT103/prowide-core__MT103ParserTest.java_L400.fin", 0, "stray closing brace", kBraceForm},
    {"MT103/prowide-core__MtSwiftMessageJsonSchemaTest.java_L38.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L114.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__MtSwiftMessageTest.java_L76.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageTest.java_L347.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L240.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L250.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L553.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L564.fin", 0, "stray closing brace; text block missing",
     kAckThenHeaders},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L573.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L620.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftParserTest.java_L211.fin", 1, "stray closing brace", kAckFirst},
    {"MT103/prowide-core__SwiftParserTest.java_L238.fin", 1, "stray closing brace", kAckFirst},
    {"MT199/prowide-core__MT199ParserTest.java_L109.fin", 0, "text block not closed", kOpenBrace},
    {"MT199/prowide-core__MT199ParserTest.java_L124.fin", 0, "stray closing brace", kBraceForm},
    {"MT199/prowide-core__MT199ParserTest.java_L136.fin", 0, "stray closing brace", kBraceForm},
    {"MT199/prowide-core__MT199ParserTest.java_L76.fin", 0, "stray closing brace", kBraceForm},
    {"MT202/prowide-core__MtSwiftMessageJsonSchemaTest.java_L86.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT320/prowide-core__MtSwiftMessageJsonSchemaTest.java_L160.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT380/prowide-core__MtSwiftMessageJsonSchemaTest.java_L194.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT535/prowide-core__MtSwiftMessageJsonSchemaTest.java_L272.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT535/prowide-core__SystemMessageTest.java_L36.fin", 1, "stray closing brace", kAckFirst},
    {"MT564/prowide-core__SystemMessageTest.java_L133.fin", 1, "stray closing brace", kAckFirst},
    {"MT569/prowide-core__UnparsedTextParsingTest.java_L36.fin", 1, "stray closing brace", kAckFirst},
    {"MT900/prowide-core__MT900ParserTest.java_L31.fin", 0, "stray closing brace", kBraceForm},
    {"MT900/prowide-core__MT900ParserTest.java_L58.fin", 0, "nested braces", kDoubleBrace},
    {"MT900/prowide-core__MT900ParserTest.java_L75.fin", 0, "text block not closed", kOpenBrace},
    {"MT950/prowide-core__MtSwiftMessageJsonSchemaTest.java_L480.fin", 1, "trailer not closed",
     kUnclosedTrailer},
    {"MT950/prowide-core__SystemMessageTest.java_L91.fin", 1, "stray closing brace", kAckFirst},
    {"MT999/prowide-core__SwiftMessageTest.java_L313.fin", 1, "stray closing brace", kAckFirst},
    {"SERVICE/prowide-core__DefaultMtMetadataStrategyTest.java_L67.fin", 0, "stray closing brace",
     kBraceForm},
    {"SERVICE/prowide-core__GeneralAPITest.java_L45.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__MtSwiftMessageTest.java_L53.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SwiftMessageTest.java_L375.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SwiftMessageUtilsTest.java_L232.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SwiftMessageUtilsTest.java_L611.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L210.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L223.fin", 0, "stray closing brace", kBraceForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L233.fin", 0, "stray closing brace", kBraceForm},
};

TEST(CorpusSplit, EveryFileSplitsAsItsProvenanceSays) {
  ASSERT_TRUE(IsFolder(kCorpus)) << kCorpus << " is not there: the sample corpus is needed";
  auto previous = SetMessagePresenter(std::make_unique<RecordingPresenter>(msgbox::kIdOk, false));
  std::map<std::string, const Exception*> exceptions;
  for (const Exception& e : kExceptions) exceptions[e.path] = &e;

  const std::vector<Row> rows = ReadProvenance();
  ASSERT_EQ(rows.size(), 388u);
  BlockParser parser;
  int messages = 0;
  int pieces = 0;
  for (const Row& row : rows) {
    SwiftRawMessageList list;
    int result = 0;
    ASSERT_NO_THROW(result = parser.ReadSwiftFile(kCorpus + "/" + row.path, list, SplitOptions()))
        << row.path;
    Split split;
    for (const SwiftRawMessage& m : list) {
      if (!m.broken) {
        ++split.messages;
        continue;
      }
      split.pieces += (split.pieces.empty() ? "" : "; ") + m.brokenReason;
      ++pieces;
    }
    messages += split.messages;
    EXPECT_EQ(result, split.messages > 0 ? 0 : -1) << row.path;  // no file is blank

    const auto found = exceptions.find(row.path);
    if (found == exceptions.end()) {
      EXPECT_EQ(split, FromProvenance(row)) << row.path;
      continue;
    }
    const Exception& e = *found->second;
    const Split expected{e.messages, e.pieces};
    EXPECT_NE(expected, FromProvenance(row)) << row.path << " needs no exception any more";
    EXPECT_EQ(split, expected) << row.path << ": " << e.reason;
    exceptions.erase(found);
  }
  EXPECT_TRUE(exceptions.empty()) << exceptions.size() << " exceptions name no file, e.g. "
                                  << (exceptions.empty() ? "" : exceptions.begin()->first);
  EXPECT_EQ(messages, 302);
  EXPECT_EQ(pieces, 118);
  SetMessagePresenter(std::move(previous));
}

}  // namespace
