#include <gtest/gtest.h>

#include <string>

#include "base/SettingsStore.h"
#include "blocks/BlockTransforms.h"
#include "blocks/SplitOptions.h"

namespace {

using blocktransform::RemoveWrapperFields;
using blocktransform::ReplaceAll;
using blocktransform::UnescapeLineEnds;
using blocktransform::WrappedMessageType;

std::string Replaced(const std::string& text, const std::string& what, const std::string& by) {
  std::string out;
  return ReplaceAll(text, what, by, &out) ? out : "<unchanged>";
}

TEST(BlockTransforms, ReplaceAllAndLineEndEscapes) {
  EXPECT_EQ(Replaced("aXbXXc", "X", "YY"), "aYYbYYYYc");
  EXPECT_EQ(Replaced("aaaa", "aa", "a"), "aa");  // left to right, no rescanning
  EXPECT_EQ(Replaced("abc", "", "X"), "<unchanged>");
  EXPECT_EQ(Replaced("abc", "d", "X"), "<unchanged>");
  EXPECT_EQ(UnescapeLineEnds("a\\r\\nb\\n\\x"), "a\r\nb\n\\x");
  EXPECT_EQ(UnescapeLineEnds("\\\\n"), "\\\n");
}

TEST(BlockTransforms, WrappedMessageType) {
  std::string type;
  EXPECT_TRUE(WrappedMessageType("{4:\r\n:20:X\r\n:12:535\r\n-}", &type));
  EXPECT_EQ(type, "535");
  EXPECT_TRUE(WrappedMessageType("{4:\r\n:12:5351ABC\r\n-}", &type));
  EXPECT_EQ(type, "535");
  EXPECT_FALSE(WrappedMessageType("{4:\r\n:12:53\r\n-}", &type));
  EXPECT_FALSE(WrappedMessageType("{4:\r\n:20:X\r\n-}", &type));
  EXPECT_TRUE(blocktransform::IsWrapperType("598"));
  EXPECT_TRUE(blocktransform::IsWrapperType("198"));
  EXPECT_FALSE(blocktransform::IsWrapperType("098"));
  EXPECT_FALSE(blocktransform::IsWrapperType("599"));
  EXPECT_FALSE(blocktransform::IsWrapperType("5980"));
}

TEST(BlockTransforms, WrapperFieldRemoval) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"{4:\r\n:20:W\r\n:12:535\r\n:77E:\r\n:16R:GENL\r\n-\r\n-}", "{4:\r\n:16R:GENL\r\n-}"},
      // Something after ":77E:" but no ":" before the line feed: the line goes.
      {"{4:\r\n:20:W\r\n:12:535\r\n:77E:X\r\n:16R:GENL\r\n-}", "{4:\r\n:16R:GENL\r\n-}"},
      // The inner message starts on the line of ":77E:": only the tag goes.
      {"{4:\r\n:20:W\r\n:12:535\r\n:77E::16R:GENL\r\n-\r\n-}", "{4:\r\n:16R:GENL\r\n-}"},
      {"{4:\r\n:20:W\r\n:12:535\r\n:77E:-}", "{4:\r\n-}"},
      // ":20:" and ":12:" on one line: removed once.
      {"{4:\r\n:20:W:12:535\r\n:77E:\r\n:16R:GENL\r\n-}", "{4:\r\n:16R:GENL\r\n-}"},
      {"{4:\r\n:12:535\r\n:20:W\r\n:77E:\r\n-}", "<unchanged>"},
      {"{4:\r\n:20:W\r\n:12:535\r\n-}", "<unchanged>"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RemoveWrapperFields(c.in, &out) ? out : "<unchanged>", c.out) << c.in;
  }
}

TEST(BlockTransforms, TradeEnvelopeLinesGoWithThe798Wrapper) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"{4:\r\n:20:W\r\n:12:700\r\n:77E:\r\n:27A:2/2\r\n:21A:CUST1\r\n:27:1/1\r\n-}", "{4:\r\n:27:1/1\r\n-}"},
      {"{4:\r\n:20:W\r\n:12:700\r\n:77E::27A:1/1\r\n:21A:C\r\n:20:X\r\n-}", "{4:\r\n:20:X\r\n-}"},
      // Only where they open the inner message, and only in that order.
      {"{4:\r\n:20:W\r\n:12:700\r\n:77E:\r\n:21A:C\r\n:27A:1/1\r\n-}", "{4:\r\n:21A:C\r\n:27A:1/1\r\n-}"},
      {"{4:\r\n:20:W\r\n:12:700\r\n:77E:\r\n:27:1/1\r\n:27A:1/1\r\n-}", "{4:\r\n:27:1/1\r\n:27A:1/1\r\n-}"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(RemoveWrapperFields(c.in, &out, true)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  // Other wrappers keep them.
  std::string out;
  ASSERT_TRUE(RemoveWrapperFields("{4:\r\n:20:W\r\n:12:700\r\n:77E:\r\n:27A:1/1\r\n-}", &out));
  EXPECT_EQ(out, "{4:\r\n:27A:1/1\r\n-}");
}

TEST(SplitOptions, ReadFromTheStore) {
  SettingsStore& store = SettingsStore::Instance();
  SplitOptions o = SplitOptions::FromSettings();
  EXPECT_FALSE(o.replace);
  EXPECT_EQ(o.max_messages, 0);
  EXPECT_TRUE(o.remove_wrapper);  // on unless "0"
  EXPECT_TRUE(o.type_filter.empty());

  store.SetString("PARSER", "ReplaceActive", "1");
  store.SetString("PARSER", "ReplaceThis", "TAG:20:");
  store.SetString("PARSER", "ReplaceBy", ":20:X\\r\\n");
  store.SetString("PARSER", "UseMaxLimit", "1");
  store.SetString("PARSER", "RemoveMessageWrapper", "0");
  store.SetString("PARSER", "UseLoadFilter", "1");
  store.SetString("PARSER", "FilterMsgType", "515;;940;");
  o = SplitOptions::FromSettings();
  EXPECT_TRUE(o.replace);
  EXPECT_EQ(o.replace_this, "TAG:20:");
  EXPECT_EQ(o.replace_by, ":20:X\\r\\n");
  EXPECT_EQ(o.max_messages, 99999);  // a missing limit
  EXPECT_FALSE(o.remove_wrapper);
  EXPECT_EQ(o.type_filter, (std::vector<std::string>{"515", "940"}));

  store.SetString("PARSER", "MaxMessageLimit", "25");
  store.SetString("PARSER", "UseLoadFilter", "yes");
  o = SplitOptions::FromSettings();
  EXPECT_EQ(o.max_messages, 25);
  EXPECT_TRUE(o.type_filter.empty());
  EXPECT_EQ(SplitOptions::ParseTypeFilter(";103;"), (std::vector<std::string>{"103"}));
}

}  // namespace
