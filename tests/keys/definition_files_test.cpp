#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/SettingsStore.h"
#include "keys/DefinitionFile.h"
#include "keys/KeysFixture.h"
#include "keys/MatchKeyDefinitions.h"
#include "keys/ReferenceDefinitions.h"

namespace {

using keys::MatchKeyDefinitions;
using keys::ReferenceDefinitions;

const std::string kMatchHead = "Error loading Reference Definition for Matching Rules (File: ";
const std::string kReferenceHead = "Error loading Reference Definition Rules (File: ";
const std::string kUnreadable = ")\nFile doesn't exist or no Read Permission.";

TEST(DefinitionFiles, FilesThatCannotBeUsedWarnAndLeaveNoDefinitions) {
  const std::string folder = testenv::MakeFolder("bad");
  const std::string missing = folder + "/missing.xml";
  const std::string notXml = keystest::WriteDefinitionFile("not.xml", "<PMML><ApplConfig>");
  const std::string noSection = keystest::WriteDefinitionFile("empty.xml", "<PMML><Other/></PMML>");
  const std::string unreadable =
      keystest::WriteDefinitionFile("locked.xml", keystest::MatchKeyFile({{"MT103", "x"}}));
  chmod(unreadable.c_str(), 0);
  struct Case {
    std::string path;
    std::string reason;  // after "(File: path)\n"
  };
  std::vector<Case> cases = {
      {missing, "File doesn't exist or no Read Permission."},
      {folder, "File doesn't exist or no Read Permission."},
      {notXml, "Not an XML document: "},  // then the reader's reason
      {noSection, "No PMML/ApplConfig/RefKeyExpression element."},
  };
  if (geteuid() != 0) cases.push_back({unreadable, "File doesn't exist or no Read Permission."});
  for (const Case& c : cases) {
    parsertest::Boxes boxes;
    MatchKeyDefinitions definitions;
    definitions.SetDefinition("MT103", "left\xA7over\xA7(x)");
    EXPECT_EQ(definitions.LoadFile(c.path), 0u) << c.path;
    EXPECT_TRUE(definitions.empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Texts()[0].rfind(kMatchHead + c.path + ")\n" + c.reason, 0), 0u) << boxes.Texts()[0];
  }
  parsertest::Boxes boxes;
  ReferenceDefinitions references;
  EXPECT_EQ(references.LoadFile(missing), 0u);
  EXPECT_EQ(references.LoadFile(noSection), 0u);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                               kReferenceHead + missing + kUnreadable,
                               kReferenceHead + noSection + ")\nNo PMML/MessageReferenceConfig element."}));
  // An empty setting: no definitions and no word.
  SettingsStore::Instance().SetString("APPLICATION", "MatchRefXmlFile", "");
  EXPECT_EQ(MatchKeyDefinitions().Load(), 0u);
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST(DefinitionFiles, BadExpressionsAreLeftOutAndTheRestLoads) {
  parsertest::Boxes boxes;
  const std::string path =
      keystest::WriteDefinitionFile("match.xml", keystest::MatchKeyFile({{"MT103", "20\xA7\xA7(.+)"},
                                                                         {"MT202",
                                                                          "20\xA7\xA7(.+)\xA6"
                                                                          "21\xA7\xA7(unclosed"},
                                                                         {"MT205", "20\xA7\xA7.+"},
                                                                         {"MT940", "25"},
                                                                         {"MT950", "25\xA7\xA7(old)"},
                                                                         {"MT950", "25\xA7\xA7(new)"}}));
  SettingsStore::Instance().SetString("APPLICATION", "MatchRefXmlFile", path);
  MatchKeyDefinitions definitions;
  EXPECT_EQ(definitions.Load(), 2u);
  EXPECT_NE(definitions.DefinitionText("MT103"), nullptr);
  ASSERT_NE(definitions.DefinitionText("MT950"), nullptr);
  EXPECT_EQ(*definitions.DefinitionText("MT950"), "25\xA7\xA7(new)");  // the later one
  EXPECT_EQ(
      boxes.Texts(),
      (std::vector<std::string>{
          "Exception in evaluation of regular expression (unclosed.\nmissing closing parenthesis at offset 9",
          "Exception in evaluation of regular expression .+.\nno capture group",
          "Exception in evaluation of regular expression .\nno capture group"}));
}

TEST(DefinitionFiles, SeparatorsInEveryEncoding) {
  // Latin-1 bytes under an ISO-8859-1 declaration, UTF-8, character
  // references, and Latin-1 bytes without declaration all give bytes A6/A7.
  const std::string body =
      "<PMML><ApplConfig><RefKeyExpression><Definition messageType=\"MT103\" keyDefinition=\"";
  const std::string tail = "\"/></RefKeyExpression></ApplConfig></PMML>";
  const std::string files[] = {
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body +
          "20\xA7\xA7(.+)\xA6"
          "32A\xA7\xA7(.+)" +
          tail,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body +
          "20\xC2\xA7\xC2\xA7(.+)\xC2\xA6"
          "32A\xC2\xA7\xC2\xA7(.+)" +
          tail,
      body + "20&#167;&#167;(.+)&#166;32A&#xA7;&#xA7;(.+)" + tail,
      body +
          "20\xA7\xA7(.+)\xA6"
          "32A\xA7\xA7(.+)" +
          tail,
  };
  int n = 0;
  for (const std::string& file : files) {
    parsertest::Boxes boxes;
    MatchKeyDefinitions definitions;
    EXPECT_EQ(definitions.LoadFile(keystest::WriteDefinitionFile("enc" + std::to_string(n++) + ".xml", file)),
              1u);
    ASSERT_NE(definitions.DefinitionText("MT103"), nullptr);
    EXPECT_EQ(*definitions.DefinitionText("MT103"),
              "20\xA7\xA7(.+)\xA6"
              "32A\xA7\xA7(.+)")
        << file;
    EXPECT_EQ(boxes.Count(), 0u);
  }
  EXPECT_EQ(keys::Latin1FromUtf8("a\xE2\x82\xAC"
                                 "b\xC3\xA9"),
            "a?b\xE9");
}

}  // namespace
