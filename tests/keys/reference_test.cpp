#include <gtest/gtest.h>

#include "base/SettingsStore.h"
#include "keys/KeysFixture.h"
#include "keys/ReferenceDefinitions.h"
#include "parser/ShippedMessages.h"

namespace {

using keys::CollectedReferences;
using keys::ReferenceDefinitions;
using keystest::Built;
using keystest::Field;

// An MT540 whose linkage names the instruction INSTR1 and, on a second
// linkage, INSTR2.
std::vector<std::string> Mt540WithLinkages() {
  std::vector<std::string> lines = parsertest::kMT540;
  const std::vector<std::string> links = {":16R:LINK", ":20C::RELA//INSTR1", ":16S:LINK",
                                          ":16R:LINK", ":20C::PREV//INSTR2", ":16S:LINK"};
  lines.insert(lines.begin() + 4, links.begin(), links.end());
  return lines;
}

std::string ReferenceFile(const std::string& body) {
  return "<PMML><MessageReferenceConfig>" + body + "</MessageReferenceConfig></PMML>";
}

TEST(ReferenceKeys, ShippedDefinitionsOnParsedMessages) {
  SettingsStore::Instance().SetString("APPLICATION", "MessageReferenceXmlFile",
                                      QV_SHARE_DIR "/MessageReferences.xml");
  parsertest::Boxes boxes;
  ReferenceDefinitions definitions;
  EXPECT_GT(definitions.LoadReferenceDefinitions(), 0u);
  EXPECT_EQ(boxes.Count(), 0u);
  const SwiftParsedMessage mt103 = keystest::ParseOne("103", parsertest::kMT103);
  const SwiftParsedMessage mt192 =
      keystest::ParseOne("192", {":20:CANCEL1", ":21:REF0000000000000", ":11S:103", "241025"});
  const SwiftParsedMessage mt540 = keystest::ParseOne("540", Mt540WithLinkages());
  const SwiftParsedMessage mt940 = keystest::ParseOne("940", parsertest::kMT940);
  EXPECT_EQ(definitions.ComputeReferenceKey(mt103), "REF0000000000000");
  EXPECT_EQ(definitions.CollectReferences(mt103), CollectedReferences{});
  EXPECT_EQ(definitions.ComputeReferenceKey(mt192), "CANCEL1");
  EXPECT_EQ(definitions.CollectReferences(mt192), (CollectedReferences{{"MT103", "REF0000000000000"}}));
  // Only SEME is the key; the linkages' references are not.
  EXPECT_EQ(definitions.ComputeReferenceKey(mt540), "SEME000000000002");
  // A type without entry: no key, no references.
  EXPECT_EQ(definitions.ComputeReferenceKey(mt940), "");
  EXPECT_EQ(definitions.CollectReferences(mt940), CollectedReferences{});
}

TEST(ReferenceKeys, KeyPartsAndDefinitionsCases) {
  const std::string path = keystest::WriteDefinitionFile(
      "references.xml",
      ReferenceFile(
          // Parts end at the first empty one: 16R is never used.
          "<MessageReference type='MT540' "
          "refKeyDefinition='20C&#167;SEME&#167;//(.+)&#166;35B&#167;&#167;^(\\w+)"
          "&#166;&#166;16R&#167;&#167;(.+)'>"
          "<Definition fromMsgType='MT540' toMsgType='MT541' fromKeyDefinition='20C&#167;RELA&#167;//(.+)' "
          "toKeyDefinition='USE MSGREFKEY'/>"
          "<Definition fromMsgType='MT540' toMsgType='MT541' fromKeyDefinition='20C&#167;PREV&#167;//(.+)' "
          "toKeyDefinition='use msgrefkey'/>"
          "<Definition fromMsgType='MT540' toMsgType='MT542' fromKeyDefinition='98C&#167;PREP&#167;//(\\d{4})"
          "&#166;35B&#167;&#167;(SHARES)'/>"
          "<Definition fromMsgType='MT541' toMsgType='MT543' fromKeyDefinition='20C&#167;SEME&#167;//(.+)'/>"
          "</MessageReference>"
          "<MessageReference type='MT103' refKeyDefinition='20&#167;&#167;(unclosed'/>"
          "<MessageReference type='MT202' refKeyDefinition='20&#167;&#167;(.+)'>"
          "<Definition fromMsgType='MT202' toMsgType='MT103' fromKeyDefinition='21&#167;&#167;.+'/>"
          "</MessageReference>"
          "<MessageReference type='MT205' refKeyDefinition='20&#167;&#167;(.+)'/>"));
  parsertest::Boxes boxes;
  ReferenceDefinitions definitions;
  EXPECT_EQ(definitions.LoadFile(path), 2u);  // MT103 and MT202 are left out
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                               "Exception in evaluation of regular expression (unclosed.\nmissing closing "
                               "parenthesis at offset 9",
                               "Exception in evaluation of regular expression .+.\nno capture group"}));
  const SwiftParsedMessage mt540 = keystest::ParseOne("540", Mt540WithLinkages());
  // Parts tried in order for each field, fields in message order; 35B adds
  // both of its lines.
  EXPECT_EQ(definitions.ComputeReferenceKey(mt540), "SEME000000000002ISINEQUITY");
  // Captures of definitions with the same target type are joined; a
  // definition of another from type is not used.
  EXPECT_EQ(definitions.CollectReferences(mt540),
            (CollectedReferences{{"MT541", "INSTR1INSTR2"}, {"MT542", "2024SHARES"}}));
  ASSERT_NE(definitions.Find("MT540"), nullptr);
  EXPECT_EQ(definitions.Find("MT540")->refKeyParts.size(), 2u);
  EXPECT_EQ(definitions.Find("MT540")->links[1].toKeyDefinition, "use msgrefkey");
}

TEST(ReferenceKeys, QualifierRuleAndLongCaptures) {
  const std::string path = keystest::WriteDefinitionFile(
      "long.xml", ReferenceFile("<MessageReference type='MT540' refKeyDefinition='20C&#167;SEME&#167;(.+)'>"
                                "<Definition fromMsgType='MT540' toMsgType='MT541' "
                                "fromKeyDefinition='70E&#167;&#167;(.+)'/></MessageReference>"));
  ReferenceDefinitions definitions;
  ASSERT_EQ(definitions.LoadFile(path), 1u);
  const SwiftParsedMessage m =
      Built("MT540", {Field("20C", "SEME", {"a"}), Field("20C", "ABC", {"b"}), Field("20C", "SEMEX", {"c"}),
                      Field("20C", "", {"d"}), Field("20C", "PREV", {"e"}),
                      Field("70E", "", {std::string(1200, 'y'), "z"})});
  EXPECT_EQ(definitions.ComputeReferenceKey(m), "acd");
  EXPECT_EQ(definitions.CollectReferences(m), (CollectedReferences{{"MT541", std::string(999, 'y') + "z"}}));
}

}  // namespace
