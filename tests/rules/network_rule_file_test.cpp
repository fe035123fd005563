// The plug-in's rule file and condition reader: what is written reads back
// to the same text, at the nesting limit too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/corvatine/RuleExpression.h"
#include "plugins/corvatine/RuleFile.h"

namespace {

TEST(NetworkRuleFile, ConditionsPrintWithBracketsOnlyWhereNeeded) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"present 20 and present 21", "present 20 and present 21"},
      {"present 20 or present 21 and present 22", "present 20 or present 21 and present 22"},
      {"(present 20 or present 21) and present 22", "(present 20 or present 21) and present 22"},
      {"(present 20 and present 21) and present 22", "(present 20 and present 21) and present 22"},
      {"not (present 20 or present 21)", "not (present 20 or present 21)"},
      {"((present 20))", "present 20"},
      {"not present 20 and absent 21", "not present 20 and absent 21"},
  };
  for (const auto& [text, printed] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(nvr::PrintExpression(*nvr::ParseExpression(text)), printed);
  }
}

TEST(NetworkRuleFile, AConditionAtTheNestingLimitReadsBackAfterPrinting) {
  // 100 brackets, each around an "or": the reader's limit.
  std::string text;
  for (int i = 0; i < 100; ++i) text += "present 20 or (";
  text += "present 21 or present 22" + std::string(100, ')');
  const std::string printed = nvr::PrintExpression(*nvr::ParseExpression(text));
  EXPECT_EQ(nvr::PrintExpression(*nvr::ParseExpression(printed)), printed);
  EXPECT_THROW(nvr::ParseExpression("(" + text + " or present 23)"), nvr::ExpressionError);
}

TEST(NetworkRuleFile, RefusesACarriageReturnInsideARecord) {
  const std::string head = "QVNVR\t1\tSR21\r\nT\tMT100\t\r\nR\tC1\tD01\t\tText.\r\n";
  EXPECT_NO_THROW(nvr::ReadRuleFile(head + "Q\tpresent 20\r\n"));
  try {
    nvr::ReadRuleFile(head + "Q\tpresent 20\r\r\n");
    ADD_FAILURE() << "accepted";
  } catch (const nvr::RuleFileError& e) {
    EXPECT_STREQ(e.what(), "line 4: a carriage return inside the record");
  }
}

}  // namespace
