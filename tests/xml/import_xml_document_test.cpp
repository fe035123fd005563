#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "xml/ImportXmlDocument.h"
#include "xml/ImportXmlWriterSink.h"
#include "xml/XmlFixtures.h"

namespace {

using xmlfixtures::InputMessage;

constexpr char kStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n";

constexpr char kInputHeaders[] =
    "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKBEBBAXXX\" seqNum=\"123456\" "
    "serviceIdentif=\"01\" sessionNum=\"2222\" />\n"
    "<applHeader blkIdentif=\"2\" delivMonitoring=\"2\" inOutIdentif=\"I\" inpTime=\"\" msgPrio=\"N\" "
    "msgType=\"515\" mir=\"\" obsPeriod=\"020\" outpDate=\"\" outpTime=\"\" receiversAddr=\"BANKDEFFXXXX\" "
    "/>\n"
    "<userHeader tag103=\"\" tag108=\"\" tag113=\"\" tag115=\"\" tag119=\"\" />\n"
    "<trailer chk=\"\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" tng=\"\" />\n";

// A message with a sequence holding one field of one line and attribute.
SwiftParsedMessage MessageWithSequence(int number, const std::string& lineValue = "REF1") {
  SwiftParsedMessage m = InputMessage(number);
  m.matchKey = "KEY" + std::to_string(number);
  SequenceDraft sequence;
  sequence.name = "GENL";
  sequence.tag = "16R";
  sequence.tagNo = "1";
  sequence.level = 1;
  sequence.shortDescription = "General";
  FieldDraft field;
  field.tag = "20C";
  field.qualifier = "SEME";
  field.shortDescription = "Reference";
  field.tagNo = "2";
  field.level = 1;
  field.fieldLine = 2;
  LineDraft& line = field.lines.emplace_back();
  line.value = lineValue;
  line.attributes.push_back({lineValue, "Reference", 0, {}, 1});
  sequence.children.emplace_back(field);
  m.AddItem(sequence);
  return m;
}

SwiftImport TwoMessageImport() {
  SwiftImport import;
  import.importId = ObjectId("1234567890");
  import.fileName = "in/a&b.fin";
  import.status = 2;
  import.messageCount = 3;
  import.errorCount = 1;
  import.timeStamp = "01.01.2000 00:00:00";
  import.messages.push_back(MessageWithSequence(1));
  import.messages.push_back(InputMessage(3));
  return import;
}

std::string Written(const SwiftImport& import, const MatchKeyFunction& key = nullptr,
                    std::vector<ImportXmlFailure>* failures = nullptr) {
  std::ostringstream out;
  WriteImportXml(import, out, key, failures);
  return out.str();
}

// The time stamp of the document, which the caller replaces by "STAMP".
std::string TakeStamp(std::string& document) {
  const std::string key = "timeStamp=\"";
  const auto at = document.find(key);
  if (at == std::string::npos) return "";
  const auto end = document.find('"', at + key.size());
  const std::string stamp = document.substr(at + key.size(), end - at - key.size());
  document.replace(at + key.size(), stamp.size(), "STAMP");
  return stamp;
}

TEST(ImportXmlDocument, WholeDocumentWithTheImportLineAndItsItemLines) {
  std::string document = Written(TwoMessageImport());
  TakeStamp(document);
  // Fields carry lvl and level; sequences spell tagno in lower case.
  EXPECT_EQ(
      document,
      std::string(kStart) +
          "<import msgCount=\"3\" errCount=\"1\" status=\"2\" timeStamp=\"STAMP\" "
          "fileName=\"in/a&amp;b.fin\" "
          "importId=\"1234567890\" >\n"
          "<msg type=\"MT515\" descr=\"Client Confirmation of Purchase or Sale\" matchKey=\"KEY1\" "
          "loadErr=\"0\" "
          "errText=\"\" >\n" +
          kInputHeaders +
          "<msgItem fld=\"0\" name=\"GENL\" desc=\"General\" tag=\"16R\" tagno=\"1\" seqlevel=\"1\" >\n"
          "<msgItem fld=\"1\" tag=\"20C\" qlf=\"SEME\" desc=\"Reference\" lvl=\"1\" tagno=\"2\" level=\"1\" "
          "fln=\"2\">\n"
          "<line value=\"REF1\" seqn=\"1\">\n"
          "  <attr value=\"REF1\" desc=\"Reference\" type=\"String\" num=\"1\" msgLn=\"2\" />\n"
          "</line>\n"
          "</msgItem>\n"
          "</msgItem>\n"
          "</msg>\n"
          "<msg type=\"MT515\" descr=\"Client Confirmation of Purchase or Sale\" matchKey=\"\" loadErr=\"0\" "
          "errText=\"\" >\n" +
          kInputHeaders +
          "</msg>\n"
          "</import>\n"
          "</PMML>\n");
}

TEST(ImportXmlDocument, ImportWithoutMessagesIsJustTheFrame) {
  SwiftImport import;
  import.importId = ObjectId("7");
  std::string document = Written(import);
  TakeStamp(document);
  EXPECT_EQ(document,
            std::string(kStart) +
                "<import msgCount=\"0\" errCount=\"0\" status=\"0\" timeStamp=\"STAMP\" fileName=\"\" "
                "importId=\"7\" >\n</import>\n</PMML>\n");
}

// Local time, "%d.%m.%Y %H:%M:%S", taken when writing: not the import's own.
TEST(ImportXmlDocument, TimeStampIsTheLocalTimeOfWriting) {
  const SwiftImport import = TwoMessageImport();
  const std::time_t before = std::time(nullptr);
  std::string document = Written(import);
  const std::time_t after = std::time(nullptr);
  const std::string stamp = TakeStamp(document);
  std::tm parsed{};
  ASSERT_EQ(stamp.size(), 19u) << stamp;
  ASSERT_NE(strptime(stamp.c_str(), "%d.%m.%Y %H:%M:%S", &parsed), nullptr) << stamp;
  parsed.tm_isdst = -1;
  const std::time_t written = std::mktime(&parsed);
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);
}

TEST(ImportXmlDocument, MatchKeyIsComputedBeforeEachMessageWhenAFunctionIsGiven) {
  std::vector<int> asked;
  const std::string document = Written(TwoMessageImport(), [&](const SwiftParsedMessage& m) {
    asked.push_back(m.number);
    return "new<" + std::to_string(m.number);
  });
  EXPECT_EQ(asked, (std::vector<int>{1, 3}));
  EXPECT_NE(document.find("matchKey=\"new&lt;1\""), std::string::npos);
  EXPECT_NE(document.find("matchKey=\"new&lt;3\""), std::string::npos);
  EXPECT_EQ(document.find("KEY1"), std::string::npos);
}

// The message with the long value is left out whole and reported; the ones
// around it are written.
TEST(ImportXmlDocument, MessageWithAValueOverTheLimitIsLeftOutAndReported) {
  SwiftImport import = TwoMessageImport();
  import.messages.insert(import.messages.begin() + 1, MessageWithSequence(2, std::string(10001, 'x')));
  std::vector<ImportXmlFailure> failures;
  const std::string document = Written(import, nullptr, &failures);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].index, 1u);
  EXPECT_EQ(failures[0].number, 2);
  EXPECT_EQ(failures[0].messageType, "MT515");
  EXPECT_EQ(failures[0].text.rfind(
                "string buffer too small (function XmlEntitiesEncode). Too long: value of line 1 "
                "of field 20C:SEME (10001 characters).",
                0),
            0u)
      << failures[0].text;
  EXPECT_EQ(document.find("xxxx"), std::string::npos);
  EXPECT_EQ(document.find("KEY2"), std::string::npos);
  EXPECT_NE(document.find("matchKey=\"KEY1\""), std::string::npos);
  // Message 3 follows message 1 directly.
  EXPECT_NE(document.find("</msg>\n<msg type=\"MT515\" descr=\"Client Confirmation of Purchase or Sale\" "
                          "matchKey=\"\" loadErr=\"0\""),
            std::string::npos);
}

// Counts the bytes that have reached the stream, unbuffered.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++bytes;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::size_t>(n);
    return n;
  }
};

// When the second message is about to be formatted, the start and the whole
// first message have already been written to the stream.
TEST(ImportXmlDocument, EachMessageReachesTheStreamBeforeTheNextIsFormatted) {
  const SwiftImport import = TwoMessageImport();
  std::ostringstream firstOnly;
  {
    SwiftImport one = import;
    one.messages.pop_back();
    WriteImportXml(one, firstOnly);
  }
  const std::size_t startAndFirst = firstOnly.str().size() - std::string("</import>\n</PMML>\n").size();

  CountingBuffer counter;
  std::ostream out(&counter);
  std::vector<std::size_t> arrived;
  WriteImportXml(import, out, [&](const SwiftParsedMessage& m) {
    arrived.push_back(counter.bytes);
    return m.matchKey;
  });
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_GT(arrived[0], 0u);
  EXPECT_EQ(arrived[1], startAndFirst);
}

}  // namespace

namespace {

std::string WriteFin(const std::string& name, const std::string& bytes) {
  const std::string path = testenv::MakeFolder("in") + "/" + name;
  testenv::WriteFile(path, bytes);
  return path;
}

// The sink writes, during the parse and without the messages being kept,
// the document that WriteImportXml writes of the kept import.
TEST(ImportXmlWriterSink, WritesTheImportDocumentWhileTheFileIsParsed) {
  parsertest::UseRules();
  const std::string path = WriteFin("three.fin", parsertest::Message("103", parsertest::kMT103) +
                                                     parsertest::Message("540", parsertest::kMT540) +
                                                     parsertest::Message("103", {":20:ONLY"}));
  SwiftParser parser;
  std::ostringstream streamed;
  ImportXmlWriterSink sink(streamed,
                           [](const SwiftParsedMessage& m) { return "K" + std::to_string(m.number); });
  SwiftImport dropped;
  parser.ParseFile(dropped, path, ImportRun{{&sink}, false});
  EXPECT_TRUE(dropped.messages.empty());
  EXPECT_TRUE(sink.failures().empty());
  EXPECT_EQ(sink.error(), "");

  SwiftImport kept;
  parser.ParseFile(kept, path);
  ASSERT_EQ(kept.messages.size(), 3u);
  ASSERT_EQ(kept.errorCount, 1);  // the third lacks mandatory fields
  kept.importId = dropped.importId;
  std::ostringstream whole;
  WriteImportXml(kept, whole, [](const SwiftParsedMessage& m) { return "K" + std::to_string(m.number); });

  std::string a = streamed.str();
  std::string b = whole.str();
  TakeStamp(a);
  TakeStamp(b);
  EXPECT_NE(a.find("<import msgCount=\"3\" errCount=\"1\" "), std::string::npos);
  EXPECT_NE(a.find("matchKey=\"K3\""), std::string::npos);
  EXPECT_EQ(a, b);
}

TEST(ImportXmlWriterSink, FailedImportWritesNothing) {
  std::ostringstream out;
  ImportXmlWriterSink sink(out);
  SwiftImport import;
  sink.Begin(import, "x.fin");
  ImportChunk chunk;
  chunk.messages.push_back(MessageWithSequence(1));
  sink.Consume(import, chunk);
  sink.Finish(import, false);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
