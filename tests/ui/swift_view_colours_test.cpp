// Cell colours and underlines of each mode, error marks and find marks.
#include <gtest/gtest.h>

#include "ui/SwiftViewFixture.h"

namespace {

constexpr std::uint32_t kTop = 0x000001;
constexpr std::uint32_t kDetail = 0x000002;
constexpr std::uint32_t kAttrText = 0x000003;
constexpr std::uint32_t kDescText = 0x000004;
constexpr std::uint32_t kAttrBack = 0x000005;
constexpr std::uint32_t kSpecText = 0x000006;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kPlatform = swiftcolour::kPlatform;

SwiftViewSettings ColouredSettings(SwiftViewMode mode, std::initializer_list<int> blocks = {}) {
  SwiftViewSettings s = svfixture::Settings(mode, blocks);
  s.colours = {kTop, kDetail, kAttrText, kDescText, kAttrBack, kSpecText};
  return s;
}

// The sample import shown in one mode with the colours above.
struct ShownSample {
  explicit ShownSample(SwiftViewMode mode, std::initializer_list<int> blocks = {})
      : settings(ColouredSettings(mode, blocks)), model(svfixture::ModelOver(&settings)) {
    model.ShowImport(&import);
  }
  ShownSample(const ShownSample&) = delete;
  ShownSample& operator=(const ShownSample&) = delete;

  const SwiftImport import = svfixture::SampleImport();
  SwiftViewSettings settings;
  SwiftViewModel model;
};

struct Expect {
  int row;
  int column;
  std::uint32_t background;
  std::uint32_t foreground;
};

void CheckStyles(const SwiftViewModel& model, std::initializer_list<Expect> cases) {
  for (const Expect& e : cases) {
    const SwiftViewCellStyle style = model.CellStyle(e.row, e.column);
    EXPECT_EQ(style.background, e.background) << "row " << e.row << " column " << e.column;
    EXPECT_EQ(style.foreground, e.foreground) << "row " << e.row << " column " << e.column;
  }
}

struct CodeTables {
  CodeTables() {
    swiftCodes.AddLast("NEWM", CodeRow{});
    qualifierCodes.AddLast("SEME", CodeRow{});
  }
  CodeMap swiftCodes;
  CodeMap qualifierCodes;
};

TEST(SwiftViewColoursTest, StandardModeColoursByRowKind) {
  const ShownSample shown(SwiftViewMode::kStandard, {kBasicHeaderBlock});
  // 0 message, 1 Basic Header, 2-6 its values, 7 GENL, 8 20C, 9-10 its attributes.
  CheckStyles(shown.model, {
                         {0, 0, kPlatform, kPlatform},
                         {0, 1, kTop, kBlack},
                         {0, 3, kTop, kBlack},
                         {1, 1, kDetail, kBlack},
                         {1, 2, kDetail, kDescText},
                         {1, 3, kDetail, kDescText},
                         {2, 0, kPlatform, kPlatform},
                         {2, 1, kAttrBack, kBlack},
                         {2, 2, kAttrBack, kAttrText},
                         {2, 3, kAttrBack, kSpecText},
                         {7, 2, kDetail, kDescText},
                         {8, 1, kDetail, kBlack},
                         {9, 2, kAttrBack, kAttrText},
                         {9, 4, kPlatform, kPlatform},  // no such column in standard mode
                     });
}

TEST(SwiftViewColoursTest, ExtendedModeDrawsTheExtraColumnsAsDescriptions) {
  const ShownSample shown(SwiftViewMode::kExtended);
  // 0 message, 1 GENL, 2 20C, 3 SEME attribute.
  CheckStyles(shown.model, {{0, 4, kTop, kBlack},
                      {0, 6, kTop, kBlack},
                      {1, 4, kDetail, kDescText},
                      {1, 6, kDetail, kDescText},
                      {3, 2, kAttrBack, kAttrText},
                      {3, 3, kAttrBack, kSpecText},
                      {3, 5, kAttrBack, kDescText}});
}

TEST(SwiftViewColoursTest, CompactModeColoursByChildren) {
  const ShownSample shown(SwiftViewMode::kCompact);
  // 0 message, 1 GENL (has rows below), 2 20C (none), 6 70E (its lines), 7 a line.
  CheckStyles(shown.model, {{0, 1, kTop, kBlack},
                      {0, 4, kTop, kBlack},
                      {1, 1, kDetail, kBlack},
                      {1, 2, kDetail, kSpecText},
                      {1, 3, kDetail, kSpecText},
                      {1, 4, kDetail, swiftcolour::Rgb(160, 160, 160)},
                      {2, 1, kAttrBack, kBlack},
                      {2, 3, kAttrBack, kSpecText},
                      {2, 4, kAttrBack, kAttrText},
                      {6, 4, kDetail, swiftcolour::Rgb(160, 160, 160)},
                      {7, 4, kAttrBack, kAttrText}});
}

TEST(SwiftViewColoursTest, RejectedAndWarnedMessageRowsAreMarked) {
  ShownSample shown(SwiftViewMode::kStandard);
  SwiftViewSettings& settings = shown.settings;
  SwiftViewModel& model = shown.model;
  const int rejected = static_cast<int>(model.ShownMessages()[1].firstRow);
  const int warned = static_cast<int>(model.ShownMessages()[2].firstRow);
  CheckStyles(model, {{rejected, 0, kPlatform, kPlatform},
                      {rejected, 1, swiftcolour::Rgb(255, 100, 100), kBlack},
                      {rejected, 3, swiftcolour::Rgb(255, 100, 100), kBlack},
                      {warned, 2, swiftcolour::Rgb(100, 255, 100), kBlack},
                      {warned + 1, 1, kDetail, kBlack}});
  settings.showWarnings = false;
  model.Refill();
  CheckStyles(model, {{warned, 2, kTop, kBlack}});
}

TEST(SwiftViewColoursTest, CodeWordsAreUnderlined) {
  const CodeTables codes;
  ShownSample shown(SwiftViewMode::kCompact);
  SwiftViewModel& model = shown.model;
  EXPECT_FALSE(model.CellStyle(3, 4).underline);  // no tables, no underline
  model.SetCodeTables({&codes.swiftCodes, &codes.qualifierCodes});
  EXPECT_TRUE(model.CellStyle(3, 4).underline);   // 23G NEWM
  EXPECT_TRUE(model.CellStyle(2, 3).underline);   // qualifier SEME
  EXPECT_FALSE(model.CellStyle(2, 4).underline);  // "SEME | REF1"
  EXPECT_FALSE(model.CellStyle(3, 2).underline);

  shown.settings.mode = SwiftViewMode::kStandard;
  model.ShowImport(&shown.import);
  // 5 is 23G, 6 its attribute NEWM.
  EXPECT_TRUE(model.CellStyle(6, 2).underline);
  EXPECT_FALSE(model.CellStyle(6, 3).underline);
  EXPECT_FALSE(model.CellStyle(3, 2).underline);  // SEME is a qualifier, not a code word
}

TEST(SwiftViewColoursTest, FindMarksLastUntilColoursAreReapplied) {
  ShownSample shown(SwiftViewMode::kStandard);
  SwiftViewSettings& settings = shown.settings;
  SwiftViewModel& model = shown.model;
  model.MarkFound(3, 2);
  model.MarkFound(3, 0);  // the fixed column takes no mark
  EXPECT_EQ(model.CellStyle(3, 2).background, swiftcolour::Rgb(255, 255, 0));
  EXPECT_EQ(model.CellStyle(3, 3).background, kAttrBack);
  EXPECT_EQ(model.CellStyle(3, 0).background, kPlatform);
  settings.colours.attributeBackground = 0x123456;
  model.ReapplyColours();
  EXPECT_EQ(model.CellStyle(3, 2).background, 0x123456u);
}

}  // namespace
