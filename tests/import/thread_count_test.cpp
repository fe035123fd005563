// The whole batch run with one and with four parse threads: every output
// (application log, error log, hold file, XML file, CSV export) must be the
// same byte for byte, on the public corpus (one file of all its samples, many
// of them faulty) and on a generated file of many chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "base/SException.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"

namespace {

namespace fs = std::filesystem;

// Time stamps vary from run to run; nothing else may.
std::string WithoutTimeStamps(const std::string& log) {
  static const std::regex stamp(R"((^|\n)\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d: )");
  return std::regex_replace(log, stamp, "$1");
}

struct Outputs {
  std::string log, errors, hold, xml, csv;
};

Outputs RunWithThreads(const std::string& input, int threads) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetInt("PARSER", "ParseThreads", threads);
  s.SetString("XML", "AutomaticXmlConvert", "1");
  const std::string out = testenv::MakeFolder("threads" + std::to_string(threads));
  // One XML folder for both runs: the log names the file.
  const std::string xml = testenv::MakeFolder("xml");
  s.SetString("XML", "XmlExportPath", xml);
  s.SetString("XML", "XmlFileExtension", "xml");
  // Paths relative to the run's own folder, so both logs name the same files.
  const std::string command = "cd " + out + " && " + std::string(QV_BIN_DIR) + "/quorvale /AUTO:YES /FILE:../" +
                              input + " /LOG:run.log /ERRLOG:err.txt /HOLD:hold.fin /EXPORT:out.csv >console.txt 2>&1";
  EXPECT_EQ(testenv::RunCommand(command), 0);
  const std::string name = fs::path(input).stem().string();
  return Outputs{WithoutTimeStamps(testenv::ReadFile(out + "/run.log")), testenv::ReadFile(out + "/err.txt"),
                 testenv::ReadFile(out + "/hold.fin"), testenv::ReadFile(xml + "/" + name + ".xml"),
                 testenv::ReadFile(out + "/out.csv")};
}

void ExpectSameOutputs(const std::string& input, std::size_t minimumMessages) {
  const Outputs one = RunWithThreads(input, 1);
  const Outputs four = RunWithThreads(input, 4);
  // The runs did real work: a complete export and XML file.
  EXPECT_NE(one.log.find(" messages imported, \t"), std::string::npos) << one.log.substr(0, 2000);
  std::size_t messages = 0;
  for (std::size_t at = one.xml.find("<SwiftMessage"); at != std::string::npos; at = one.xml.find("<SwiftMessage", at + 1)) {
    ++messages;
  }
  EXPECT_GE(messages, minimumMessages);
  EXPECT_FALSE(one.csv.empty());
  EXPECT_TRUE(one.log == four.log) << "application logs differ";
  EXPECT_TRUE(one.errors == four.errors) << "error logs differ";
  EXPECT_TRUE(one.hold == four.hold) << "hold files differ";
  EXPECT_TRUE(one.xml == four.xml) << "XML files differ";
  EXPECT_TRUE(one.csv == four.csv) << "CSV exports differ";
}

TEST(ThreadCount, PublicCorpusGivesTheSameOutputsOnOneAndFourThreads) {
  const std::string corpus = std::string(QV_SHARED_DIR) + "/corpus";
  ASSERT_TRUE(fs::is_directory(corpus)) << "the public corpus is missing at " << corpus;
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (entry.is_regular_file() && entry.path().extension() == ".fin") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 250u);
  // A type the rule base does not support ends a file; leave out the samples
  // of such types so that the run goes through every chunk.
  parsertest::UseRules(std::string(QV_SHARE_DIR) + "/rules/");
  SwiftParser parser;
  std::erase_if(files, [&](const std::string& file) {
    SwiftImport import;
    try {
      parser.ParseFile(import, file);
    } catch (const SException&) {
      return false;
    }
    return std::any_of(import.logLines.begin(), import.logLines.end(), [](const std::string& line) {
      return line.rfind("The loaded rule file das not support", 0) == 0;
    });
  });
  ASSERT_GT(files.size(), 200u);
  // Repeated so that the file spans several chunks of a thousand.
  std::string all;
  for (int round = 0; round < 8; ++round) {
    for (const std::string& file : files) all += testenv::ReadFile(file) + "\r\n";
  }
  testenv::WriteFile("corpus.fin", all);
  ExpectSameOutputs("corpus.fin", 1500);
}

TEST(ThreadCount, GeneratedFileGivesTheSameOutputsOnOneAndFourThreads) {
  const std::string generator = std::string(QV_SHARED_DIR) + "/bench/gen.js";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  ASSERT_EQ(testenv::RunCommand("node " + generator + " 12000 generated.fin mix >gen.txt 2>&1"), 0)
      << testenv::ReadFile("gen.txt");
  ExpectSameOutputs("generated.fin", 12000);
}

}  // namespace
