#include "import/SwiftParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/SException.h"
#include "base/SettingsStore.h"
#include "base/TempFiles.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/ReleaseWriter.h"
#include "rules/compiler/RuleSource.h"
#include "xml/XmlImportSink.h"

namespace {

using parsertest::Boxes;
using parsertest::Message;
using parsertest::Tree;

std::vector<std::string> With(std::vector<std::string> lines, std::size_t at, const std::string& line) {
  lines[at] = line;
  return lines;
}
std::vector<std::string> Without(std::vector<std::string> lines, std::size_t at) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return lines;
}

std::string WriteInput(const std::string& name, const std::string& bytes) {
  const std::string path = testenv::MakeFolder("in") + "/" + name;
  testenv::WriteFile(path, bytes);
  return path;
}

class SwiftParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    for (const char* key : {"CheckCurrencyCodes", "CheckDecimalPlaces", "CheckLengthOfNumberFields",
                            "CheckBlockSyntax", "CheckForValidChars", "CheckEndOfLine", "CopyToHoldFile"}) {
      s.SetString("PARSER", key, "1");
    }
    s.SetString("DATABASE", "HoldFilePath", testenv::MakeFolder("hold"));
  }
};

TEST_F(SwiftParserTest, AcceptsWellFormedMessagesOfEveryShippedType) {
  SwiftParser parser;
  SwiftImport import;
  const std::string path =
      WriteInput("good.fin", Message("101", parsertest::kMT101) + Message("103", parsertest::kMT103) +
                                 Message("940", parsertest::kMT940) + Message("540", parsertest::kMT540));
  ASSERT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(import.messageCount, 4);
  EXPECT_EQ(import.errorCount, 0);
  EXPECT_TRUE(import.logLines.empty()) << import.logLines.front();
  ASSERT_EQ(import.messages.size(), 4u);
  for (const SwiftParsedMessage& m : import.messages) EXPECT_EQ(m.loadError, 0) << m.messageType << m.errorText;
  EXPECT_EQ(Tree(import.messages[0].items()), "20 28D 50H 30 21(21 32B 59 71A) 21(21 23E 32B 59 71A)");
  EXPECT_EQ(Tree(import.messages[1].items()), "20 23B 32A 33B 50K 52A 59 70 71A");
  EXPECT_EQ(Tree(import.messages[2].items()), "20 25 28C 60F 61(61 86) 61(61) 62F 64");
  EXPECT_EQ(Tree(import.messages[3].items()),
            "GENL(16R 20C 23G 98C 16S) TRADDET(16R 98A 98A 35B 16S) FIAC(16R 36B 97A 16S) "
            "SETDET(16R 22F SETPRTY(16R 95P 16S) SETPRTY(16R 95P 16S) 16S)");
  const SwiftParsedMessage& first = import.messages[0];
  EXPECT_EQ(first.messageType, "MT101");
  EXPECT_EQ(first.description, "Request for Transfer");
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.fileOffset, 1);  // just after the "{" of "{1:"
  EXPECT_EQ(first.BasicHeader().ltAddress, "BANKBEBBAXXX");
  EXPECT_EQ(first.ApplicationHeader().messageType, "101");
  EXPECT_EQ(first.Trailer().chk, "123456789ABC");
  EXPECT_EQ(first.importId, import.importId);
  // Generic fields carry their qualifier and its description.
  const std::optional<SequenceItem> genl = import.messages[3].items().front().AsSequence();
  ASSERT_TRUE(genl);
  const std::optional<FieldItem> seme = genl->children()[1].AsField();
  ASSERT_TRUE(seme);
  EXPECT_EQ(seme->qualifier(), "SEME");
  EXPECT_EQ(seme->shortDescription(), "Sender s Message Reference");
}

TEST_F(SwiftParserTest, RejectsFaultyMessagesWithTextLineAndPosition) {
  struct Case {
    std::string type;
    std::vector<std::string> lines;
    std::string error;  // errorLine|errorText
    std::string source;
  } cases[] = {
      {"103", With(parsertest::kMT103, 2, ":32A:241025XYZ3552,94"), "3|Error: Invalid currency code XYZ\r\n",
       ":32A:241025XYZ3552,94"},
      {"103", With(parsertest::kMT103, 2, ":32A:241025JPY3552,9"),
       "3|Error: Currency JPY allows max 0 decimal digits after the ,\n   within an amount field.",
       ":32A:241025JPY3552,9"},
      {"103", With(parsertest::kMT103, 2, ":32A:241025USD12345678901234,5"),
       "3|Error: Decimal number field too long.\n   Expected number field format 15d.",
       ":32A:241025USD12345678901234,5"},
      {"103", With(parsertest::kMT103, 2, ":32A:241025USD355294"),
       "3|Error: The number part must contain a decimal comma (even if no decimal digits are present).",
       ":32A:241025USD355294"},
      {"103", With(parsertest::kMT103, 2, ":32A:2410USD1,"),
       "3|Syntax error near or in this line :32A:2410USD1,\r\n>> Found Tag but no valid data string.\r\n"
       "See allowed format list:\r\n\r\n 32A - Value Date, Currency Code, Amount, Format 6!n3!a15d\r\n",
       ":32A:2410USD1,"},
      {"103", Without(parsertest::kMT103, 12), "12|Error: Unexpected end of message. Line :70:INVOICE 64994",
       ":70:INVOICE 64994"},
      {"540", With(parsertest::kMT540, 6, ":98A::SETT//20241327"),
       "7|Syntax error near or in this line :98A::SETT//20241327\r\n>> Found Tag but no valid data string.\r\n"
       " Check allowed date format 'YYYYMMDD':\r\n 98A - Date/Time, Format :4!c//8!n\r\n",
       ":98A::SETT//20241327"},
      // A qualifier group is checked when the next field leaves it.
      {"540", With(parsertest::kMT540, 1, ":20C::XXXX//REF"),
       "3|Syntax error near this line :23G:NEWM\r\n>> Tag 20_: Mandatory qualifier SEME is missing. \r\n"
       ">> Qualifier(s) checked: XXXX \r\n>> Check previous lines.\r\n",
       ":23G:NEWM"},
      {"940", With(parsertest::kMT940, 4, ":61:240405C"),
       "5|Syntax error near or in this line :61:240405C\r\n>> Found Tag but no valid data string.\r\n"
       "See allowed format list:\r\n\r\n 61 - Statement Line, Format 6!n[4!n]2a[1!a]15d1!a3!c16x[//16x] and [34x]\r\n",
       ":61:240405C"},
      {"101", Without(parsertest::kMT101, 6),
       "7|Syntax error near or in this line :59:/DE89370400440532013000\r\n>> Expected one of this Tag's (and "
       "Formats):\r\n 21F - F/X Deal Reference, Format 16x\r\n 23E - Instruction Code, Format 4!c[/30x]\r\n"
       " 32B - Currency, Amount, Format 3!a15d\r\n",
       ":59:/DE89370400440532013000"},
  };
  std::string file;
  for (const Case& c : cases) file += Message(c.type, c.lines);
  file += Message("103", parsertest::kMT103);  // the file goes on after rejected messages
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, WriteInput("faulty.fin", file)), 0);
  const std::size_t n = std::size(cases);
  ASSERT_EQ(import.messages.size(), n + 1);
  EXPECT_EQ(import.messageCount, static_cast<int>(n + 1));
  EXPECT_EQ(import.errorCount, static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const SwiftParsedMessage& m = import.messages[i];
    EXPECT_EQ(parsertest::CurrentError(m), cases[i].error) << "message " << i + 1;
    EXPECT_EQ(m.errorSource, cases[i].source) << "message " << i + 1;
    EXPECT_EQ(m.errorPosition.rfind("(Line " + std::to_string(m.errorLine) + ", Message " + std::to_string(i + 1) +
                                        "). [FSM: Id=",
                                    0),
              0u)
        << m.errorPosition;
  }
  EXPECT_EQ(import.messages[n].loadError, 0);
}

TEST_F(SwiftParserTest, BlockChecksRunAroundTheTextBlockInTheirOrder) {
  std::string lfOnly = Message("103", parsertest::kMT103);
  lfOnly.replace(lfOnly.find(":23B:CRED\r\n") + 9, 2, "\n");
  std::string badBasic = Message("103", parsertest::kMT103);
  badBasic.replace(badBasic.find("F01"), 1, "X");
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, WriteInput("blocks.fin", lfOnly + badBasic)), 0);
  ASSERT_EQ(import.messages.size(), 2u);
  // The line-end check rejects before the text block is parsed: no items.
  EXPECT_EQ(parsertest::CurrentError(import.messages[0]), "2|Line ends with <Lf>. Line must end with <Cr><Lf>.");
  EXPECT_TRUE(import.messages[0].items().empty());
  // The header check comes after a successful text block parse.
  EXPECT_EQ(parsertest::CurrentError(import.messages[1]),
            "1|Format error in Basic Header Block: Expected Application Identifier F, A or L");
  EXPECT_FALSE(import.messages[1].items().empty());
  EXPECT_EQ(import.errorCount, 2);
}

TEST_F(SwiftParserTest, UnsupportedTypeStopsTheFileKeepingTheMessagesBefore) {
  Boxes boxes;
  SwiftParser parser;
  SwiftImport import;
  const std::string path = WriteInput(
      "mixed.fin", Message("103", parsertest::kMT103) + Message("940", parsertest::kMT940) +
                       Message("377", {":20:X"}) + Message("103", parsertest::kMT103));
  EXPECT_EQ(parser.ParseFile(import, path), -1);
  EXPECT_EQ(import.messages.size(), 2u);
  EXPECT_EQ(import.messageCount, 2);
  EXPECT_EQ(import.logLines, (std::vector<std::string>{
                                 "The loaded rule file das not support SWIFT messages of type MT377.",
                                 "Please reference the help file for supported types.",
                             }));
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"The loaded rule file das not support SWIFT messages of type "
                                                     "MT377.\nPlease reference the help file for supported types."}));
}

TEST_F(SwiftParserTest, AFailureInsideOneMessageRejectsItAndTheFileGoesOn) {
  // Rule files without the state table of category 5: loading MT540 fails.
  const std::string folder = testenv::MakeFolder("rules_without_5");
  for (const auto& entry : std::filesystem::directory_iterator(parsertest::kShippedRules)) {
    if (entry.path().filename() != "SR21StateTable5.dat") {
      std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
    }
  }
  parsertest::UseRules(folder);
  SwiftParser parser;
  SwiftImport import;
  const std::string path = WriteInput("x.fin", Message("540", parsertest::kMT540) + Message("103", parsertest::kMT103));
  ASSERT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(import.messageCount, 2);
  EXPECT_EQ(import.errorCount, 1);
  // The failed message stays, rejected with the reason, so it reaches the
  // hold file and the exports.
  ASSERT_EQ(import.messages.size(), 2u);
  EXPECT_EQ(import.messages[0].messageType, "MT540");
  EXPECT_EQ(import.messages[0].loadError, 1);
  EXPECT_TRUE(import.messages[0].items().empty());
  EXPECT_EQ(import.messages[1].messageType, "MT103");
  EXPECT_EQ(import.messages[1].loadError, 0);
  const std::string hold = SettingsStore::Instance().GetString("DATABASE", "HoldFilePath") + "/x.fin_hold";
  ASSERT_EQ(import.logLines.size(), 2u);
  const std::string expected = "Error parsing file. Can't open format file " + folder + "/SR21StateTable5.dat";
  EXPECT_EQ(import.logLines[0].rfind(expected, 0), 0u) << import.logLines[0];
  EXPECT_EQ(import.logLines[1], "Write 1 rejected messages to hold file " + hold + ".");
  EXPECT_EQ(import.messages[0].errorText, import.logLines[0]);
  EXPECT_EQ(testenv::ReadFile(hold), Message("540", parsertest::kMT540));
}

TEST_F(SwiftParserTest, RuleSetsAreLoadedOncePerTypeAndKeptAcrossFiles) {
  SwiftParser parser;
  EXPECT_EQ(parser.Rules().ruleSets.size(), 1u);  // MT101, loaded at creation
  const RuleSet* mt103 = nullptr;
  for (int file = 0; file < 2; ++file) {
    SwiftImport import;
    const std::string path =
        WriteInput("f" + std::to_string(file), Message("103", parsertest::kMT103) + Message("540", parsertest::kMT540) +
                                                   Message("103", parsertest::kMT103));
    ASSERT_EQ(parser.ParseFile(import, path), 0);
    EXPECT_EQ(import.errorCount, 0);
    EXPECT_EQ(parser.Rules().ruleSets.size(), 3u);
    if (file == 0) mt103 = parser.FindRuleSet("MT103");
    EXPECT_EQ(parser.FindRuleSet("MT103"), mt103);
  }
  EXPECT_EQ(parser.FindRuleSet("MT377"), nullptr);
}

TEST_F(SwiftParserTest, HoldFileReceivesTheRejectedMessagesAndGrows) {
  const std::string bad1 = Message("103", Without(parsertest::kMT103, 0));
  const std::string bad2 = Message("540", With(parsertest::kMT540, 6, ":98A::SETT//20241327"));
  const std::string good = Message("103", parsertest::kMT103);
  const std::string path = WriteInput("payments.fin", good + bad1 + good + bad2);
  const std::string hold = SettingsStore::Instance().GetString("DATABASE", "HoldFilePath") + "/payments.fin_hold";
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(testenv::ReadFile(hold), bad1 + bad2);
  EXPECT_EQ(import.logLines.back(), "Write 2 rejected messages to hold file " + hold + ".");
  ASSERT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(testenv::ReadFile(hold), bad1 + bad2 + bad1 + bad2);

  // The hold copy off: nothing is written.
  SettingsStore::Instance().SetString("PARSER", "CopyToHoldFile", "0");
  SwiftParser quiet;
  ASSERT_EQ(quiet.ParseFile(import, path), 0);
  EXPECT_EQ(testenv::ReadFile(hold).size(), 2 * (bad1 + bad2).size());
}

TEST_F(SwiftParserTest, HoldFileProblemsAreReportedAndTheParseStands) {
  Boxes boxes;
  SettingsStore::Instance().SetString("DATABASE", "HoldFilePath", "");
  const std::string path = WriteInput("x.fin", Message("103", Without(parsertest::kMT103, 0)));
  SwiftParser parser;
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Error in Database Setup: Value 'HoldFilePath' is empty."}));

  SettingsStore::Instance().SetString("DATABASE", "HoldFilePath", testenv::Root() + "/no/such/folder");
  SwiftParser other;
  EXPECT_EQ(other.ParseFile(import, path), 0);
  ASSERT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(boxes.Texts()[1], "Can't open hold file " + testenv::Root() + "/no/such/folder/x.fin_hold");
}

TEST_F(SwiftParserTest, AutomaticXmlConversionRunsAsASinkOfTheImport) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("XML", "XmlExportPath", testenv::MakeFolder("xml"));
  const std::string path = WriteInput("conv.fin", Message("103", parsertest::kMT103));
  const std::string xml = s.GetString("XML", "XmlExportPath") + "/conv.xml";
  SwiftParser parser;
  {
    xmlexport::AutomaticXmlSink sink({true, s.GetString("XML", "XmlExportPath"), "xml"});
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, path, ImportRun{{&sink}, true}), 0);
    EXPECT_EQ(import.logLines.back(), "Converted " + path + " to XML file " + xml);
    EXPECT_NE(testenv::ReadFile(xml).find("<XMLSwiftExport>"), std::string::npos);
  }
  {
    // A conversion that fails is logged at the end; the parse result stands.
    xmlexport::AutomaticXmlSink sink({true, testenv::Root() + "/missing", "xml"});
    SwiftImport import;
    EXPECT_EQ(parser.ParseFile(import, path, ImportRun{{&sink}, true}), 0);
    EXPECT_EQ(import.logLines.back().rfind("Cannot open xml file for writing.", 0), 0u) << import.logLines.back();
  }
  {
    // A failed import converts nothing: the earlier file stays.
    testenv::WriteFile(xml, "earlier");
    xmlexport::AutomaticXmlSink sink({true, s.GetString("XML", "XmlExportPath"), "xml"});
    SwiftImport import;
    const std::string stops = WriteInput("conv.fin", Message("103", parsertest::kMT103) + Message("377", {":20:X"}));
    EXPECT_EQ(parser.ParseFile(import, stops, ImportRun{{&sink}, true}), -1);
    EXPECT_EQ(testenv::ReadFile(xml), "earlier");
  }
}

// Records the chunks it is given; stops the import at chunk stopAt (1-based).
class ChunkRecorder : public ImportSink {
 public:
  explicit ChunkRecorder(int stopAt = 0) : stopAt_(stopAt) {}
  Result Consume(SwiftImport& import, const ImportChunk& chunk) override {
    calls.push_back(std::to_string(chunk.firstNumber) + "+" + std::to_string(chunk.numbers) + ":" +
                    std::to_string(chunk.messages.size()) + "/" + std::to_string(import.messages.size()));
    return static_cast<int>(calls.size()) == stopAt_ ? Result::kStopImport : Result::kGoOn;
  }
  void Finish(SwiftImport&, bool complete) override { calls.push_back(complete ? "complete" : "failed"); }
  std::vector<std::string> calls;

 private:
  int stopAt_;
};

TEST_F(SwiftParserTest, ChunksOfAThousandReachTheSinksInFileOrder) {
  std::string file;
  for (int i = 0; i < 2500; ++i) file += Message("103", i == 1500 ? Without(parsertest::kMT103, 0) : parsertest::kMT103);
  const std::string path = WriteInput("big.fin", file);
  const std::string hold = SettingsStore::Instance().GetString("DATABASE", "HoldFilePath") + "/big.fin_hold";
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    std::filesystem::remove(hold);
    ParserSettings settings = ParserSettings::Read();
    settings.threads = threads;
    SwiftParser parser(settings);
    ChunkRecorder recorder;
    std::vector<ParseProgress> progress;
    parser.SetProgressCallback([&](const ParseProgress& p) { progress.push_back(p); });
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, path, ImportRun{{&recorder}, false}), 0);
    // Streaming: the import keeps no message.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"1+1000:1000/0", "1001+1000:1000/0", "2001+500:500/0", "complete"}));
    EXPECT_EQ(import.messageCount, 2500);
    EXPECT_EQ(import.errorCount, 1);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress.back().processed, 2500);
    EXPECT_EQ(progress.back().rejected, 1);
    EXPECT_EQ(progress.back().bytesRead, static_cast<std::int64_t>(file.size()));
    // The rejected message of the second chunk went to the hold file once.
    EXPECT_EQ(testenv::ReadFile(hold), Message("103", Without(parsertest::kMT103, 0)));
  }
  // Exactly one chunk: a file of 1000 messages.
  file.clear();
  for (int i = 0; i < 1000; ++i) file += Message("103", parsertest::kMT103);
  const std::string thousand = WriteInput("thousand.fin", file);
  {
    SwiftParser parser;
    ChunkRecorder recorder;
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, thousand, ImportRun{{&recorder}, true}), 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"1+1000:1000/0", "complete"}));
    EXPECT_EQ(import.messages.size(), 1000u);
  }
  // A sink that stops the import: the rest of the file is not parsed.
  SwiftParser parser;
  ChunkRecorder failing(2);
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, path, ImportRun{{&failing}, false}), -1);
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"1+1000:1000/0", "1001+1000:1000/0", "failed"}));
  EXPECT_EQ(import.messageCount, 2000);
}

TEST_F(SwiftParserTest, CreationNeedsRuleFilesWithMT101) {
  SettingsStore::Instance().SetString("APPLICATION", "PathToRuleFiles", "");
  try {
    SwiftParser parser;
    FAIL() << "created without rule files";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Error in Application Setup: 'PathToRuleFiles' is empty.");
  }

  // A rule base compiled from source without MT101 (and without the code
  // lists, some of which name MT101).
  rulec::ReleaseSource source;
  const std::string shipped = QV_TEST_SOURCE_DIR "/../rulebase/SR21";
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    const std::string name = entry.path().filename().string();
    if (name == "MT101.rules" || name == "codelists.rules" || entry.path().extension() != ".rules") continue;
    rulec::ParseRuleText(testenv::ReadFile(entry.path().string()), name, source);
  }
  const std::string folder = testenv::MakeFolder("without101");
  rulec::WriteRelease(rulec::CompileRelease(source), folder, RuleCipherKey::BuiltIn());
  parsertest::UseRules(folder + "/");
  try {
    SwiftParser parser;
    FAIL() << "created without MT101";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Error: Initializing SwiftParser failed.");
  }
}

// Pre-processing plug-ins built from tests/plugins, installed under the name
// the parser looks for.
std::string Install(const std::string& plugin, const std::string& as) {
  const std::string folder = testenv::MakeFolder("install_" + plugin);
  std::filesystem::copy_file(QV_TEST_PLUGIN_DIR "/" + plugin + ".so", folder + "/" + as,
                             std::filesystem::copy_options::overwrite_existing);
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", folder);
  return folder;
}

TEST_F(SwiftParserTest, PreprocessingPluginRewritesTheInput) {
  Install("preprocess_ok", "Quillbrook.dll");
  SwiftParser parser;
  ASSERT_TRUE(parser.Preprocessor().Loaded());
  const std::string path = WriteInput("pre.fin", Message("103", With(parsertest::kMT103, 0, ":20:#REF#")));
  for (int run = 0; run < 2; ++run) {
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, path), 0);
    ASSERT_EQ(import.messages.size(), 1u);
    EXPECT_EQ(import.messages[0].loadError, 0) << import.messages[0].errorText;
    const std::optional<FieldItem> reference = import.messages[0].items().front().AsField();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->lines()[0].value(), "PREPROCESSED");
    // The notice is logged on the parser's first use only.
    if (run == 0) {
      EXPECT_EQ(import.logLines, (std::vector<std::string>{"Used Quillbrook.dll to genrate pre-processed input file.",
                                                           "replaced 1 references"}));
    } else {
      EXPECT_TRUE(import.logLines.empty());
    }
  }
  // The processed copies are temporary files of the application.
  const std::vector<std::string> temps = tempfiles::Registered();
  ASSERT_GE(temps.size(), 2u);
  EXPECT_NE(temps.back().find("/SwiftFile_"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(temps.back()));
  EXPECT_EQ(testenv::ReadFile(path).find("PREPROCESSED"), std::string::npos);  // the input stays as it was
}

TEST_F(SwiftParserTest, PreprocessingFailuresStopTheFile) {
  Boxes boxes;
  const std::string path = WriteInput("pre.fin", Message("103", parsertest::kMT103));
  Install("preprocess_fail", "Quillbrook.dll");
  {
    SwiftParser parser;
    SwiftImport import;
    EXPECT_EQ(parser.ParseFile(import, path), -1);
    EXPECT_TRUE(import.messages.empty());
    EXPECT_EQ(boxes.Texts().back(),
              "Error in function 'SwiftMessagePreprocessing()' from Quillbrook.dll. input refused by test plug-in");
  }
  Install("preprocess_throw", "thrower.so");
  SettingsStore::Instance().SetString("APPLICATION", "PreProcessingDll", "thrower.so");
  {
    SwiftParser parser;
    SwiftImport import;
    EXPECT_EQ(parser.ParseFile(import, path), -1);
    EXPECT_EQ(import.logLines, (std::vector<std::string>{"Exception in DLL thrower.so."}));
    EXPECT_EQ(boxes.Texts().back(), "Exception in DLL thrower.so.");
  }
  // A file that is not a loadable library: the loader's text, titled "Error";
  // the parser works without it.
  const std::string folder = testenv::MakeFolder("broken_install");
  testenv::WriteFile(folder + "/thrower.so", "not a library");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", folder);
  SwiftParser parser;
  EXPECT_FALSE(parser.Preprocessor().Loaded());
  EXPECT_NE(boxes.Texts().back().find("thrower.so"), std::string::npos);
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(import.errorCount, 0);
}

}  // namespace
