#include <gtest/gtest.h>

#include <string>

#include "app/StartupSettings.h"
#include "base/SettingsKeys.h"
#include "keys/KeysFixture.h"
#include "keys/MatchKeyDefinitions.h"
#include "keys/ReferenceDefinitions.h"
#include "parser/RuleSetCache.h"

namespace {

using keys::MatchKeyDefinitions;
using keys::ReferenceDefinitions;

const std::string kShare = QV_SHARE_DIR "/";

// The shipped rule base knows the type, the tag in it and, when given, the
// qualifier for that tag.
class RuleBaseNames {
 public:
  RuleBaseNames() : cache_((parsertest::UseRules(), ParserSettings::Read())) {}

  std::string Check(const std::string& type, const std::string& tag, const std::string& qualifier) {
    const CachedRuleSet* set = cache_.Find(type, "");
    if (set == nullptr) return type + ": type not in the rule base";
    bool tagFound = false;
    for (const auto& [state, rows] : set->rules->stateTable) {
      for (const StateTableRow& row : rows) {
        if (row.FSMTagValue != tag) continue;
        tagFound = true;
        if (qualifier.empty()) return "";
        for (const QualifSpecRow& q : set->rules->qualifSpecs.Find(row.FSMQualifier)) {
          if (q.QLFQualifier == qualifier) return "";
        }
      }
    }
    return type + ": " + (tagFound ? "qualifier " + qualifier + " of " : "tag ") + tag +
           " not in the rule base";
  }

 private:
  RuleSetCache cache_;
};

TEST(ShippedDefinitions, NameOnlyTagsAndQualifiersOfTheRuleBase) {
  parsertest::Boxes boxes;
  MatchKeyDefinitions matchKeys;
  ReferenceDefinitions references;
  // Every Definition and MessageReference of the files loads.
  EXPECT_EQ(matchKeys.LoadFile(kShare + "MatchRefDefinitions.xml"), 10u);
  EXPECT_EQ(references.LoadFile(kShare + "MessageReferences.xml"), 18u);
  EXPECT_EQ(boxes.Count(), 0u);

  RuleBaseNames names;
  int checked = 0;
  for (const char* type :
       {"MT103", "MT202", "MT205", "MT940", "MT942", "MT950", "MT540", "MT541", "MT542", "MT543"}) {
    const std::string* text = matchKeys.DefinitionText(type);
    ASSERT_NE(text, nullptr) << type;
    const std::string parts = *text + '\xA6';
    for (const std::string_view part : keys::SplitFields(parts, keys::kPartSeparator)) {
      if (part.empty()) continue;
      const keys::KeyPart parsed = keys::MakeKeyPart(part, true);
      EXPECT_EQ(names.Check(type, parsed.tag, parsed.qualifier), "") << *text;
      ++checked;
    }
  }
  for (const char* type : {"MT103", "MT202", "MT205", "MT540", "MT541", "MT542", "MT543", "MT544", "MT545",
                           "MT546", "MT547", "MT548", "MT192", "MT196", "MT199", "MT292", "MT296", "MT299"}) {
    const keys::ReferenceEntry* entry = references.Find(type);
    ASSERT_NE(entry, nullptr) << type;
    EXPECT_EQ(entry->refKeyParts.size(), 1u) << type;
    for (const keys::KeyPart& part : entry->refKeyParts) {
      EXPECT_EQ(names.Check(type, part.tag, part.qualifier), "");
      ++checked;
    }
    for (const keys::ReferenceLink& link : entry->links) {
      EXPECT_EQ(link.fromType, type);
      EXPECT_EQ(names.Check(link.toType, "20", "").find("type not in"), std::string::npos) << link.toType;
      for (const keys::KeyPart& part : link.fromParts) {
        EXPECT_EQ(names.Check(type, part.tag, part.qualifier), "");
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 18 + 18 + 11);  // match key parts, reference key parts, from parts
  // The check itself tells a typo.
  EXPECT_EQ(names.Check("MT540", "20C", "SEMA"), "MT540: qualifier SEMA of 20C not in the rule base");
  EXPECT_EQ(names.Check("MT940", "28", ""), "MT940: tag 28 not in the rule base");
}

TEST(ShippedDefinitions, SampleMessagesGetTheirKeysOnAFreshProfile) {
  ASSERT_TRUE(startup::WriteFirstStartEntries(kShare));
  parsertest::Boxes boxes;
  MatchKeyDefinitions matchKeys;
  ReferenceDefinitions references;
  matchKeys.Load();
  references.LoadReferenceDefinitions();
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, QV_TEST_SOURCE_DIR "/../samples/sample.fin"), 0);
  std::vector<std::string> found;
  for (SwiftParsedMessage& m : import.messages) {
    matchKeys.SetMatchKey(m);
    found.push_back(m.messageType + " " + m.matchKey + " " + references.ComputeReferenceKey(m) + " " +
                    std::to_string(m.loadError));
  }
  // The last message lacks 23B: rejected, its tree ends before 32A.
  EXPECT_EQ(found,
            (std::vector<std::string>{"MT103 SAMPLEREF001211015EUR12500,00 SAMPLEREF001 0",
                                      "MT940 DE89370400440532013000123/1  0", "MT540 SAMPLE540 SAMPLE540 0",
                                      "MT103 SAMPLEREF004 SAMPLEREF004 1"}));
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
