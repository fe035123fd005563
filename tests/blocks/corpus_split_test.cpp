// The public sample corpus: every file with basic headers splits into the
// number of messages its PROVENANCE.tsv row counts, except the files listed
// below with the reason; no file makes the splitter fail.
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
  std::string category;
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
    rows.push_back({cells[0], cells[8], std::atoi(cells[10].c_str()), cells[12]});
  }
  return rows;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Files whose count differs from the provenance, with the splitter's count
// and the reason. The splitter recognises a message by blocks 1 to 4 with a
// text block closed by "-}"; these files do not have that shape.
struct Exception {
  const char* path;
  int messages;
  const char* reason;
};

constexpr char kBlockForm[] =
    "block 4 holds fields in braces and ends with \"}\", not \"-}\" (system and service messages, "
    "acknowledgements): the \"}\" ends the message unfinished";
constexpr char kNoTextBlock[] = "header blocks only: a message completes only after its text block";
constexpr char kStrayBrace[] =
    "a \"}\" in the text block that does not follow \"-\" ends the message unfinished";
constexpr char kOpenBrace[] =
    "a \"{\" in the text block without its \"}\": the rest is read as a brace pair and the message is "
    "never completed";
constexpr char kUnclosedTrailer[] = "the file ends inside the trailer block (no closing \"}\"): not complete";

const Exception kExceptions[] = {
    {"MT010/prowide-core__MT010Test.java_L26.fin", 0, kBlockForm},
    {"MT011/prowide-core__MT011Test.java_L30.fin", 0, kBlockForm},
    {"MT011/prowide-core__RJEReaderTest.java_L97.fin", 0, kBlockForm},
    {"MT011/prowide-core__SwiftMessageTest.java_L334.fin", 0, kBlockForm},
    {"MT011/prowide-core__SwiftMessageTest.java_L487.fin", 0, kBlockForm},
    {"MT015/prowide-core__MT015Test.java_L27.fin", 0, kBlockForm},
    {"MT019/prowide-core__MT019Test.java_L27.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L27.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L31.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L35.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L39.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L43.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L47.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L51.fin", 0, kBlockForm},
    {"MT020/prowide-core__MT020Test.java_L55.fin", 0, kBlockForm},
    {"MT021/prowide-core__MT021Test.java_L27.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L27.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L31.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L35.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L39.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L43.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L47.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L51.fin", 0, kBlockForm},
    {"MT022/prowide-core__MT022Test.java_L55.fin", 0, kBlockForm},
    {"MT023/prowide-core__MT023Test.java_L27.fin", 0, kBlockForm},
    {"MT024/prowide-core__MT024Test.java_L29.fin", 0, kBlockForm},
    {"MT025/prowide-core__MT025Test.java_L29.fin", 0, kBlockForm},
    {"MT028/prowide-core__FINWriterVisitorTest.java_L123.fin", 0, kBlockForm},
    {"MT028/prowide-core__FINWriterVisitorTest.java_L138.fin", 0, kBlockForm},
    {"MT028/prowide-core__MT028Test.java_L29.fin", 0, kBlockForm},
    {"MT028/prowide-core__MT028Test.java_L32.fin", 0, kBlockForm},
    {"MT028/prowide-core__MT028Test.java_L34.fin", 0, kBlockForm},
    {"MT031/prowide-core__MT031Test.java_L28.fin", 0, kBlockForm},
    {"MT094/prowide-core__SwiftParserTest.java_L450.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__DefaultMtMetadataStrategyTest.java_L67.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__GeneralAPITest.java_L45.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__MtSwiftMessageTest.java_L53.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SwiftMessageTest.java_L375.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SwiftMessageUtilsTest.java_L232.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SwiftMessageUtilsTest.java_L611.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L210.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L223.fin", 0, kBlockForm},
    {"SERVICE/prowide-core__SystemMessageTest.java_L233.fin", 0, kBlockForm},
    {"MT569/prowide-core__UnparsedTextParsingTest.java_L36.fin", 1,
     "the acknowledgement before the message has a block 4 in brace form; the message itself is read"},
    {"MT103/prowide-core__SwiftMessageUtilsTest.java_L564.fin", 0,
     "an acknowledgement with a block 4 in brace form, then a message with header blocks only"},
    {"MT096/prowide-core__SwiftParserParseBlockTest.java_L105.fin", 0,
     "a whole message nested in block 4: its nested braces stop recognition for the rest of the file"},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L170.fin", 0, kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L66.fin", 0, kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L73.fin", 0, kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L81.fin", 0, kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L89.fin", 0, kNoTextBlock},
    {"MT100/prowide-core__SwiftParserConsumeBlockLenientTest.java_L97.fin", 0, kNoTextBlock},
    {"MT103/prowide-core__ConversionServiceTest.java_L209.fin", 0, kNoTextBlock},
    {"MT103/prowide-core__ConversionServiceTest.java_L71.fin", 0, kNoTextBlock},
    {"MT103/prowide-core__ConversionServiceTest.java_L87.fin", 0, kNoTextBlock},
    {"MT103/prowide-core__MT103ParserTest.java_L400.fin", 0, kStrayBrace},
    {"MT199/prowide-core__MT199ParserTest.java_L76.fin", 0, kStrayBrace},
    {"MT199/prowide-core__MT199ParserTest.java_L124.fin", 0, kStrayBrace},
    {"MT199/prowide-core__MT199ParserTest.java_L136.fin", 0, kStrayBrace},
    {"MT900/prowide-core__MT900ParserTest.java_L31.fin", 0, kStrayBrace},
    {"MT199/prowide-core__MT199ParserTest.java_L109.fin", 0, kOpenBrace},
    {"MT900/prowide-core__MT900ParserTest.java_L58.fin", 0, kOpenBrace},
    {"MT900/prowide-core__MT900ParserTest.java_L75.fin", 0, kOpenBrace},
    {"MT103/prowide-core__MtSwiftMessageJsonSchemaTest.java_L38.fin", 0, kUnclosedTrailer},
    {"MT202/prowide-core__MtSwiftMessageJsonSchemaTest.java_L86.fin", 0, kUnclosedTrailer},
    {"MT320/prowide-core__MtSwiftMessageJsonSchemaTest.java_L160.fin", 0, kUnclosedTrailer},
    {"MT380/prowide-core__MtSwiftMessageJsonSchemaTest.java_L194.fin", 0, kUnclosedTrailer},
    {"MT535/prowide-core__MtSwiftMessageJsonSchemaTest.java_L272.fin", 0, kUnclosedTrailer},
    {"MT950/prowide-core__MtSwiftMessageJsonSchemaTest.java_L480.fin", 0, kUnclosedTrailer},
    {"MT103/prowide-core__AbstractMTTest.java_L273.fin", 0,
     "the user header block is not closed: the text block is read as part of it and the file ends there"},
    {"MT103/prowide-core__MT103-out-ack.rje", 11,
     "a stray \"{\" after the 11th message's \"-}\" opens a header-less text block (\"{\" and a line feed); "
     "the "
     "next message's nested header braces in it stop recognition, so the last two messages are lost"},
};

bool HasBasicHeaders(const Row& row) {
  return row.layout.rfind("blocks 1", 0) == 0 || row.layout.rfind("header blocks", 0) == 0;
}

TEST(CorpusSplit, MessageCountsMatchTheProvenance) {
  if (!IsFolder(kCorpus)) GTEST_SKIP() << kCorpus << " is not there";
  auto previous = SetMessagePresenter(std::make_unique<RecordingPresenter>(msgbox::kIdOk, false));
  std::map<std::string, const Exception*> exceptions;
  for (const Exception& e : kExceptions) exceptions[e.path] = &e;

  const std::vector<Row> rows = ReadProvenance();
  ASSERT_GT(rows.size(), 300u);
  BlockParser parser;
  int matched = 0;
  for (const Row& row : rows) {
    SwiftRawMessageList list;
    int result = 0;
    ASSERT_NO_THROW(result = parser.ReadSwiftFile(kCorpus + "/" + row.path, list, SplitOptions()))
        << row.path;
    EXPECT_TRUE(result == 0 || result == -1) << row.path;
    if (row.path.rfind("FRAGMENT/", 0) == 0) continue;  // only that nothing fails
    if (!HasBasicHeaders(row)) {
      EXPECT_EQ(list.count(), 0) << row.path << ": no basic header, so no message";
      continue;
    }
    EXPECT_EQ(result, 0) << row.path;
    const auto found = exceptions.find(row.path);
    if (found == exceptions.end()) {
      EXPECT_EQ(list.count(), row.messages) << row.path;
      if (list.count() == row.messages) ++matched;
      continue;
    }
    const Exception& e = *found->second;
    EXPECT_NE(e.messages, row.messages) << row.path << " needs no exception any more";
    EXPECT_EQ(list.count(), e.messages) << row.path << ": " << e.reason;
    exceptions.erase(found);
  }
  EXPECT_TRUE(exceptions.empty()) << exceptions.size() << " exceptions name no file, e.g. "
                                  << (exceptions.empty() ? "" : exceptions.begin()->first);
  EXPECT_GE(matched, 200);
  SetMessagePresenter(std::move(previous));
}

}  // namespace
