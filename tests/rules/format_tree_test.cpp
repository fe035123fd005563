// The message format tree from hand-made rule entries shaped like those of
// MT540 (nested sequences, repeatable blocks, options with qualifiers), MT940
// (a repetitive statement line below level 0) and MT103 (one level, fields
// with several options), plus the corner rules: END rows, "mul_start",
// sequences below the placeholder, levels out of range, short keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/FormatTree.h"

namespace {

struct E {
  const char* status;
  const char* tag;
  const char* detailed;
  const char* content;
  const char* number;
  int level;
  int startRep = 0;
  int block = 0;
  const char* marker = "";
};

RuleEntryList Entries(const std::vector<E>& list) {
  RuleEntryList entries;
  for (const E& e : list) {
    RuleEntryRow row;
    row.RULStatus = e.status;
    row.RULTag = e.tag;
    row.RULDetailedFieldName = e.detailed;
    row.RULContentOptions = e.content;
    row.RULTagNo = e.number;
    row.RULLevel = e.level;
    row.RULStartRep = e.startRep;
    row.RULRepetitiveBlock = e.block;
    row.SeqMarker = e.marker;
    entries.push_back(row);
  }
  return entries;
}

FormatSpecMap Formats(const std::vector<std::pair<const char*, const char*>>& tagDescriptions) {
  FormatSpecMap specs;
  for (const auto& [tag, description] : tagDescriptions) {
    FormatSpecRow row;
    row.FMTTag = tag;
    row.FMTDescription = description;
    specs.AddFirst(tag, row);
  }
  return specs;
}

QualifSpecRow Qualifier(const char* key, const char* qualifier, const char* options, int mandatory = 0) {
  QualifSpecRow row;
  row.QLFKey = key;
  row.QLFQualifier = qualifier;
  row.QLFOption = options;
  row.QLFMandatory = mandatory;
  return row;
}

// One line per shown row: indentation by depth, then the six texts.
std::string Shown(const FormatTree& tree) {
  std::string text;
  for (const FormatElement* e : tree.Rows()) {
    text += std::string(2 * static_cast<std::size_t>(e->depth - 1), ' ') + e->tag + "|" + e->content + "|" + e->status +
            "|" + e->repetition + "|" + e->number + "|" + e->description + "\n";
  }
  return text;
}

std::string QualifiersOf(const TagOption& option) {
  std::string text;
  for (const QualifSpecRow& row : option.qualifiers) text += (text.empty() ? "" : ",") + row.QLFQualifier;
  return option.tag + ":" + text;
}

TEST(FormatTree, NestedSequencesRepeatedBlocksAndOptionsLikeMT540) {
  const RuleEntryList entries = Entries({
      {"M", "16R", "General Information", "GENL", "1", 1, 0, 0, "start"},
      {"M", "20C", "Reference", ":4!c//16x", "2", 1},
      {"O", "98A", "Date/Time", ":4!c//8!n", "4", 1},
      {"O", "98C", "Date/Time", ":4!c//8!n6!n", "4", 1},
      {"O", "16R", "Linkages", "LINK", "6", 2, 6, 1, "start"},
      {"M", "20C", "Reference", ":4!c//16x", "9", 2, 0, 1},
      {"O", "16S", "Linkages", "LINK", "11", 2, 0, 1, "end"},
      {"M", "16S", "General Information", "GENL", "12", 1, 0, 0, "end"},
      {"M", "16R", "Trade Details", "TRADDET", "13", 1, 0, 0, "start"},
      {"O", "16R", "Financial Instrument Attributes", "FIA", "19", 2, 0, 0, "start"},
      {"O", "94B", "Place", ":4!c/[8c]/4!c[/30x]", "20", 2},
      {"O", "16S", "Financial Instrument Attributes", "FIA", "32", 2, 0, 0, "end"},
      {"O", "22F", "Indicator", ":4!c/[8c]/4!c", "33", 1, 33},
      {"O", "95P", "Party", ":4!c//4!a2!a2!c[3!c]", "42", 1, 42},
      {"O", "95R", "Party", ":4!c/8c/34x", "42", 1, 42},
      {"M", "16S", "Trade Details", "TRADDET", "37", 1, 0, 0, "end"},
      {"M", "END", "End of Message", "", "99", 0},
  });
  const FormatSpecMap formats = Formats({{"20C", "Reference (fmt)"}, {"98A", "Date (fmt)"}, {"94B", "Place (fmt)"},
                                         {"95P", "Party (fmt)"}, {"16S", "End of Block"}});
  QualifSpecMap qualifiers;
  for (const QualifSpecRow& row : {Qualifier("MT540_95_42", "ACOW", "P,R", 1), Qualifier("MT540_95_42", "ALTE", "L"),
                                   Qualifier("MT540_95_42", "", "P"), Qualifier("MT540_98_4", "PREP", "A,C"),
                                   Qualifier("MT540_16_1", "GENL", "R"), Qualifier("MT540_95_4", "PSET", "P")}) {
    qualifiers.Add(row.QLFKey, row);
  }
  MessageTypeNameMap names;
  names.AddLast("MT540", "Receive Free");

  FormatTree tree;
  const FormatElement& root = BuildFormatTree("MT540", entries, formats, qualifiers, names, tree);
  EXPECT_EQ(&root, tree.Root());
  EXPECT_EQ(Shown(tree),
            "MT540|||||Receive Free\n"
            "  16R|GENL|M||1|General Information\n"
            "    20C||M||2|Reference (fmt)\n"
            "    98A, 98C||O||4|Date (fmt)\n"
            "    16R|LINK|O|R|6|Linkages\n"
            "      20C||M|R|9|Reference (fmt)\n"
            "      16S|LINK|O|R|11|End of Block\n"
            "    16S||M||12|General Information\n"
            "  16R|TRADDET|M||13|Trade Details\n"
            "    16R|FIA|O||19|Financial Instrument Attributes\n"
            "      94B||O||20|Place (fmt)\n"
            "      16S|FIA|O||32|End of Block\n"
            "    22F||O|R|33|Indicator\n"
            "    95P, 95R||O|R|42|Party (fmt)\n"
            "    16S|TRADDET|M||37|End of Block\n");

  // Options of one field and their qualifiers: the option letter decides,
  // tag 16 and empty qualifiers never count, the key's number must match.
  const std::vector<const FormatElement*> rows = tree.Rows();
  const FormatElement* party = rows[13];
  ASSERT_EQ(party->options.size(), 2u);
  EXPECT_EQ(QualifiersOf(party->options[0]), "95P:ACOW");
  EXPECT_EQ(QualifiersOf(party->options[1]), "95R:ACOW");
  EXPECT_EQ(QualifiersOf(rows[3]->options[0]), "98A:PREP");
  EXPECT_EQ(QualifiersOf(rows[3]->options[1]), "98C:PREP");
  EXPECT_EQ(QualifiersOf(rows[1]->options[0]), "16R:");
  EXPECT_EQ(party->entry.RULTag, "95P");
  // Two elements beyond the shown ones: the placeholder is created, not shown.
  EXPECT_EQ(tree.Elements().size(), rows.size() + 1);
}

TEST(FormatTree, StatementLinesBelowTheFirstFieldLikeMT940AndOptionsLikeMT103) {
  struct Case {
    const char* type;
    std::vector<E> entries;
    const char* shown;
  };
  const FormatSpecMap formats = Formats({{"21", "Related (fmt)"}, {"25P", "Account (fmt)"}, {"86", "Info (fmt)"},
                                         {"64", "Available (fmt)"}, {"50A", "Ordering (fmt)"}, {"23B", "Code (fmt)"}});
  const std::vector<Case> cases = {
      {"MT940",
       {{"M", "20", "Transaction Reference Number", "16x", "1", 0},
        {"O", "21", "Related Reference", "16x", "2", 0},
        {"M", "25P", "Account", "35x$4!a2!a2!c[3!c]", "3", 0},
        {"M", "25", "Account", "35x", "3", 0},
        {"M", "61", "Statement Line", "6!n[4!n]2a", "6", 1, 6, 1, "seq_start"},
        {"O", "86", "Information to Account Owner", "6*65x", "7", 1, 0, 1},
        {"M", "62F", "Closing Balance", "1!a6!n3!a15d", "8", 0},
        {"M", "62M", "Closing Balance", "1!a6!n3!a15d", "8", 0},
        {"O", "64", "Closing Available Balance", "1!a6!n3!a15d", "9", 0},
        {"O", "65", "Forward Available Balance", "1!a6!n3!a15d", "10", 0, 10},
        {"M", "END", "End of Message", "", "12", 0}},
       // The first entry takes level 0's slot from the root: the others hang below it.
       "MT940|||||\n"
       "  20||M||1|Transaction Reference Number\n"
       "    21||O||2|Related (fmt)\n"
       "    25P, 25||M||3|Account (fmt)\n"
       "    61||M|R|6|Statement Line\n"
       "      86||O|R|7|Info (fmt)\n"
       "    62F, 62M||M||8|Closing Balance\n"
       "    64||O||9|Available (fmt)\n"
       "    65||O|R|10|\n"},
      {"MT103",
       {{"M", "20", "Sender's Reference", "16x", "1", 0},
        {"O", "13C", "Time Indication", "/8c/4!n1!x4!n", "2", 0, 2},
        {"M", "23B", "Bank Operation Code", "4!c", "3", 0},
        {"M", "50A", "Ordering Customer", "[/34x]$4!a2!a2!c[3!c]", "9", 0},
        {"M", "50F", "Ordering Customer", "35x$4*(1!n/33x)", "9", 0},
        {"M", "50K", "Ordering Customer", "[/34x]$4*35x", "9", 0},
        {"M", "END", "End of Message", "", "24", 0}},
       "MT103|||||\n"
       "  20||M||1|Sender's Reference\n"
       "    13C||O|R|2|\n"
       "    23B||M||3|Code (fmt)\n"
       "    50A, 50F, 50K||M||9|Ordering (fmt)\n"},
  };
  for (const Case& c : cases) {
    FormatTree tree;
    BuildFormatTree(c.type, Entries(c.entries), formats, QualifSpecMap(), MessageTypeNameMap(), tree);
    EXPECT_EQ(Shown(tree), c.shown) << c.type;
  }
  FormatTree tree;
  BuildFormatTree("MT103", Entries(cases[1].entries), formats, QualifSpecMap(), MessageTypeNameMap(), tree);
  EXPECT_EQ(tree.Rows()[4]->options.size(), 3u);
}

TEST(FormatTree, MulStartPlaceholderAndLevelsOutOfRange) {
  struct Case {
    const char* name;
    std::vector<E> entries;
    const char* shown;
  };
  const std::vector<Case> cases = {
      // After "mul_start" further starts at its level are plain fields until a
      // "start" has been handled.
      {"mul_start",
       {{"M", "16R", "A", "SEQA", "1", 1, 0, 0, "start"},
        {"M", "16R", "B", "SEQB", "2", 1, 0, 0, "mul_start"},
        {"M", "16R", "C", "SEQC", "3", 1, 0, 0, "start"},
        {"M", "16R", "D", "SEQD", "4", 1, 0, 0, "start"}},
       "T|||||\n"
       "  16R|SEQA|M||1|A\n"
       "  16R|SEQB|M||2|B\n"
       "    16R||M||3|\n"
       "  16R|SEQD|M||4|D\n"},
      // A sequence whose parent slot holds the placeholder is not shown, nor what follows below it.
      {"placeholder",
       {{"M", "20", "Ref", "16x", "1", 2},
        {"M", "16R", "Hidden", "HID", "2", 2, 0, 0, "start"},
        {"M", "21", "Below", "16x", "3", 2}},
       "T|||||\n"
       "  20||M||1|Ref\n"},
      // Levels beyond the slots use the nearest one; a drop to level 0 hangs below the root.
      {"levels",
       {{"M", "16R", "Deep", "DEEP", "1", 9, 0, 0, "start"},
        {"M", "16R", "Low", "4!c", "2", -3, 0, 0, "start"}},
       "T|||||\n"
       "  16R|DEEP|M||1|Deep\n"
       "  16R||M||2|Low\n"},
  };
  for (const Case& c : cases) {
    FormatTree tree;
    BuildFormatTree("T", Entries(c.entries), FormatSpecMap(), QualifSpecMap(), MessageTypeNameMap(), tree);
    EXPECT_EQ(Shown(tree), c.shown) << c.name;
  }

  // Short keys match no option; exactly "MT540_95_" has an empty number part.
  QualifSpecMap qualifiers;
  qualifiers.Add("MT5", Qualifier("MT5", "SHRT", "P"));
  qualifiers.Add("MT540_95_", Qualifier("MT540_95_", "EMPT", "P"));
  FormatTree tree;
  BuildFormatTree("MT540", Entries({{"M", "95P", "Party", "", "", 0}}), FormatSpecMap(), qualifiers,
                  MessageTypeNameMap(), tree);
  EXPECT_EQ(QualifiersOf(tree.Rows()[1]->options[0]), "95P:EMPT");
  BuildFormatTree("MT540", Entries({{"M", "95P", "Party", "", "7", 0}}), FormatSpecMap(), qualifiers,
                  MessageTypeNameMap(), tree);
  EXPECT_EQ(QualifiersOf(tree.Rows()[1]->options[0]), "95P:");
  EXPECT_EQ(tree.Elements().size(), 3u) << "a new build frees the previous elements";
}

}  // namespace
