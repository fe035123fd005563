// The derivation of state tables, rule entries and qualifier specifications
// from small message structures, checked by walking fields through the rows
// and by the rows themselves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/RuleSource.h"
#include "rules/compiler/StateWalk.h"

namespace {

const char* const kCatalogue = R"(
release T1
format END "" "End of Message"
format 16R "16c" "Start of Block"
format 16S "16c" "End of Block"
format 20 "16x" "Reference"
format 21 "16x" "Related Reference"
format 23 "16x" "Further Identification"
format 23E "4!c[/30x]" "Instruction Code"
format 25 "35x" "Account"
format 50A "[/34x]$4!a2!a2!c[3!c]" "Ordering Customer"
format 50K "[/34x]$4*35x" "Ordering Customer"
format 61 "6!n" "Statement Line"
format 86 "6*65x" "Information"
format 98A ":4!c//8!n" "Date"
format 98C ":4!c//8!n6!n" "Date/Time"
format 20C ":4!c//16x" "Reference"
)";

struct Compiled {
  rulec::CompiledRelease release;
  std::map<int, std::vector<StateTableRow>> states;

  const rulec::DerivedMessage& message() const { return release.messages.at(0); }
};

Compiled Compile(const std::string& messageText) {
  rulec::ReleaseSource source;
  rulec::ParseRuleText(kCatalogue, "catalogue.rules", source);
  rulec::ParseRuleText(messageText, "test.rules", source);
  Compiled compiled{rulec::CompileRelease(source), {}};
  std::map<std::string, const FormatSpecRow*> formats;
  for (const FormatSpecRow& row : compiled.release.formatSpecs) formats[row.FMTTag] = &row;
  for (StateTableRow row : compiled.message().stateRows) {
    row.CopyFormatValues(*formats.at(row.FSMTagValue));
    compiled.states[row.FSMState].push_back(row);
  }
  return compiled;
}

// "0: 20>1 | 1: 21>2 23>3 | ..." with marker and level where set.
std::string RowsText(const Compiled& compiled) {
  std::string out;
  for (const auto& [state, rows] : compiled.states) {
    if (!out.empty()) out += " | ";
    out += std::to_string(state) + ":";
    for (const StateTableRow& row : rows) {
      out += " " + row.FSMTagValue;
      if (row.FSMTagValue != "END") out += ">" + std::to_string(row.FSMNextState);
      if (!row.FSMSeqMarker.empty()) out += "(" + row.FSMSeqMarker + "," + std::to_string(row.FSMRepLevel) + ")";
    }
  }
  return out;
}

// "" and the tree when accepted; the walker's reason otherwise.
std::string Walk(const Compiled& compiled, const std::string& block, std::string* tree = nullptr) {
  std::string shape;
  statewalk::Walker walker(compiled.states);
  const std::string error = walker.Walk(statewalk::FieldsOf(block), &shape);
  if (tree != nullptr) *tree = shape;
  return error;
}

TEST(StructureDeriver, OptionalAndMandatoryFieldsGiveSkipRowsAndEndRows) {
  const Compiled c = Compile(R"(
message MT999
field 1 20 M
field 2 21 O
field 3 23 M
)");
  EXPECT_EQ(RowsText(c), "0: 20>1 | 1: 21>2 23>3 | 2: 23>3 | 3: END");
  EXPECT_EQ(Walk(c, ":20:A\n:23:B\n"), "");
  EXPECT_EQ(Walk(c, ":20:A\n:21:R\n:23:B\n"), "");
  EXPECT_EQ(Walk(c, ":20:A\n:21:R\n"), "unexpected end of message in state 2");
  EXPECT_EQ(Walk(c, ":21:R\n:23:B\n"), "field 1 :21:R not expected in state 0");
  // Rows carry the tag number; END rows the number after the last field.
  const StateTableRow& end = c.states.at(3).back();
  EXPECT_EQ(end.FSMTagNo, "4");
  EXPECT_EQ(c.states.at(1).front().FSMTagNo, "2");
}

TEST(StructureDeriver, RepetitiveFieldsAndOptionsLeadBackAndShareTheirNumber) {
  const Compiled c = Compile(R"(
message MT999
field 1 20 M
field 2 50a M options=A,K "Ordering Customer"
field 3 23E O repeat
)");
  EXPECT_EQ(RowsText(c), "0: 20>1 | 1: 50A>2 50K>2 | 2: 23E>3 END | 3: 23E>3 END");
  EXPECT_EQ(Walk(c, ":20:A\n:50K:NAME\n:23E:SDVA\n:23E:PHOB/123\n"), "");
  EXPECT_EQ(Walk(c, ":20:A\n:50A:DEUTDEFF\n"), "");

  const std::vector<RuleEntryRow>& entries = c.message().ruleEntries;
  ASSERT_EQ(entries.size(), 5u);  // 20, 50A, 50K, 23E, END
  EXPECT_EQ(entries[1].RULTag, "50A");
  EXPECT_EQ(entries[2].RULTag, "50K");
  EXPECT_EQ(entries[1].RULTagNo, entries[2].RULTagNo);
  EXPECT_EQ(entries[1].RULStatus, "M");
  EXPECT_EQ(entries[1].RULContentOptions, "[/34x]$4!a2!a2!c[3!c]");
  EXPECT_EQ(entries[3].RULStartRep, 3);
  EXPECT_EQ(entries[3].RULStatus, "O");
  EXPECT_EQ(entries[4].RULTag, "END");
  EXPECT_EQ(entries[4].RULTagNo, "4");
}

TEST(StructureDeriver, DelimitedSequencesNestThreeDeep) {
  const Compiled c = Compile(R"(
message MT599
sequence A M "General Information" block=GENL
  field 1 16R M
  field 2 20 M
  sequence A1 O repeat "Linkages" block=LINK
    field 3 16R M
    sequence A1a O "Reference" block=REF
      field 4 16R M
      field 5 23 M
      field 6 16S M
    end
    field 7 21 O
    field 8 16S M
  end
  field 9 16S M
end
sequence B O block=OTHER
  field 10 16R M
  field 11 25 O
  field 12 16S M
end
)");
  std::string tree;
  EXPECT_EQ(Walk(c,
                 ":16R:GENL\n:20:A\n:16R:LINK\n:16R:REF\n:23:X\n:16S:REF\n:21:Y\n:16S:LINK\n"
                 ":16R:LINK\n:16S:LINK\n:16S:GENL\n",
                 &tree),
            "");
  EXPECT_EQ(tree, "GENL[16R 20 LINK[16R REF[16R 23 16S] 21 16S] LINK[16R 16S] 16S]");
  EXPECT_EQ(Walk(c, ":16R:GENL\n:20:A\n:16S:GENL\n:16R:OTHER\n:25:ACC\n:16S:OTHER\n", &tree), "");
  EXPECT_EQ(tree, "GENL[16R 20 16S] OTHER[16R 25 16S]");
  // After a LINK block: another LINK or the end of GENL, told apart by the block code.
  EXPECT_EQ(RowsText(c).find("8: 16R>3(start,2) 16S>9(end,1)") != std::string::npos, true) << RowsText(c);
  EXPECT_EQ(Walk(c, ":16R:GENL\n:20:A\n:16R:REF\n"), "field 3 :16R:REF not expected in state 2");
  // Where the message may end, a field no row takes ends it; what follows is not part of it.
  EXPECT_EQ(Walk(c, ":16R:GENL\n:20:A\n:16S:GENL\n:16R:GENL\n", &tree), "");
  EXPECT_EQ(tree, "GENL[16R 20 16S]");

  for (const auto& [state, rows] : c.states) {
    for (const StateTableRow& row : rows) {
      const bool deepest = row.FSMTagValue == "23" || (row.FSMTagValue == "16R" && row.FSMContend == "REF");
      if (deepest) {
        EXPECT_EQ(row.FSMRepLevel, 3) << row.FSMTagValue;
      } else if (row.FSMTagValue == "25") {
        EXPECT_EQ(row.FSMRepLevel, 1);
      }
    }
  }
  // Rule entries: the sequences' status on their delimiters, the repetition on the opener.
  const std::vector<RuleEntryRow>& entries = c.message().ruleEntries;
  EXPECT_EQ(entries[2].RULTag, "16R");
  EXPECT_EQ(entries[2].RULStatus, "O");
  EXPECT_EQ(entries[2].RULContentOptions, "LINK");
  EXPECT_EQ(entries[2].RULDetailedFieldName, "Linkages");
  EXPECT_EQ(entries[2].RULStartRep, 3);
  EXPECT_EQ(entries[2].RULEndRep, 8);
  EXPECT_EQ(entries[2].SeqMarker, "start");
  EXPECT_EQ(entries[4].RULRepetitiveBlock, 1);
  EXPECT_EQ(entries[4].RULLevel, 3);
  EXPECT_EQ(entries[7].SeqMarker, "end");
  EXPECT_EQ(entries[9].RULRepetitiveBlock, 0);
}

TEST(StructureDeriver, GenericFieldsGetQualifierKeysAndQualifierKinds) {
  const Compiled c = Compile(R"(
message MT540
sequence A M "General" block=GENL
  field 1 16R M
  field 2 98a M repeat options=A,C "Date/Time"
    qualifier PREP M options=A,C "Preparation Date/Time"
    oneof M
      qualifier TRAD options=A "Trade Date"
      qualifier SETT options=A,C "Settlement Date"
    end
    qualifier EFFD O options=A
    oneof O
      qualifier XDTE options=C
      qualifier YDTE
    end
  field 3 20C O "Reference"
    qualifier SEME M
  field 4 16S M
end
)");
  const std::vector<QualifSpecRow>& specs = c.message().qualifSpecs;
  ASSERT_EQ(specs.size(), 7u);
  std::string text;
  for (const QualifSpecRow& row : specs) {
    text += row.QLFKey + " " + std::to_string(row.QLFLoadSeq) + " " + row.QLFQualifier + " " +
            std::to_string(row.QLFMandatory) + " " + row.QLFOption + " | ";
  }
  EXPECT_EQ(text,
            "MT540_98_2 1 PREP 1 A,C | MT540_98_2 2 TRAD 3 A | MT540_98_2 3 SETT 3 A,C | MT540_98_2 4 EFFD 0 A | "
            "MT540_98_2 5 XDTE 2 C | MT540_98_2 6 YDTE 2 A,C | MT540_20_3 1 SEME 1 C | ");
  EXPECT_EQ(specs[0].QLFShortDesc, "Preparation Date/Time");
  EXPECT_EQ(specs[3].QLFShortDesc, "Qualifier Description");  // none given

  for (const StateTableRow& row : c.states.at(1)) {
    EXPECT_EQ(row.FSMQualifier, "MT540_98_2") << row.FSMTagValue;
  }
  EXPECT_EQ(Walk(c, ":16R:GENL\n:98A::PREP//20210101\n:98C::SETT//20210101120000\n:20C::SEME//R\n:16S:GENL\n"), "");
  EXPECT_EQ(Walk(c, ":16R:GENL\n:98A::PREP//2021\n"), "field 2 :98A::PREP//2021 does not fit ^:[A-Z0-9]{4}//[0-9]{8}$");

  // Rule entries mark the generic options with the qualifiers they allow.
  const std::vector<RuleEntryRow>& entries = c.message().ruleEntries;
  EXPECT_EQ(entries[1].RULTag, "98A");
  EXPECT_EQ(entries[1].RULQualifier, "PREP,TRAD,SETT,EFFD,YDTE");
  EXPECT_EQ(entries[2].RULQualifier, "PREP,SETT,XDTE,YDTE");
  EXPECT_EQ(entries[0].RULQualifier, "");
}

TEST(StructureDeriver, SequencesWithoutDelimitersStartEachRepetitionAndEndAtLevelZero) {
  const Compiled c = Compile(R"(
message MT940
field 1 20 M
sequence LOOP1 O repeat "Statement Line"
  field 2 61 M
  field 3 86 O
end
field 4 25 M
field 5 23E O repeat grouped
)");
  EXPECT_EQ(RowsText(c),
            "0: 20>1 | 1: 61>2(seq_start,1) 25>4 | 2: 61>2(seq_start,1) 86>3 25>4 | 3: 61>2(seq_start,1) 25>4 | "
            "4: 23E>5(mul_start,1) END | 5: 23E>5(mul_start,1) END");
  std::string tree;
  EXPECT_EQ(Walk(c, ":20:A\n:61:210101\n:86:X\n:61:210102\n:25:ACC\n:23E:SDVA\n:23E:CORT\n", &tree), "");
  EXPECT_EQ(tree, "20 61[61 86] 61[61] 25 23E[23E 23E]");
  EXPECT_EQ(Walk(c, ":20:A\n:86:X\n:25:ACC\n"), "field 2 :86:X not expected in state 1");

  // Sequence descriptions: "MT940,61,0" for the loop, field descriptions by tag number.
  bool loop = false, field = false;
  for (const DescriptionRow& row : c.message().descriptions) {
    if (row.DSCContend == "61" && row.DSCSeqLevel == "0") loop = row.DSCShortDesc == "Statement Line";
    if (row.DSCContend == "86" && row.DSCTagNo == "3") field = row.DSCSeqLevel == "1";
  }
  EXPECT_TRUE(loop);
  EXPECT_TRUE(field);
}

TEST(StructureDeriver, RefusesAnAmbiguousStructureNamingTypeAndFields) {
  try {
    Compile(R"(
message MT942
field 1 20 M
sequence LOOP1 O repeat
  field 2 61 M
  field 3 86 O
end
field 4 25 O
field 5 86 O
)");
    FAIL() << "an ambiguous structure was compiled";
  } catch (const rulec::DeriveError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("MT942"), std::string::npos) << text;
    EXPECT_NE(text.find("field 3 (86)"), std::string::npos) << text;
    EXPECT_NE(text.find("field 5 (86)"), std::string::npos) << text;
    EXPECT_NE(text.find("not be deterministic"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("test.rules:", 0), 0u) << text;
  }
}

TEST(StructureDeriver, WinsOverSettlesAnAmbiguityForTheEarlierField) {
  const Compiled c = Compile(R"(
message MT942
field 1 20 M
sequence LOOP1 O repeat
  field 2 61 M
  field 3 86 O wins-over=5
end
field 4 25 O
field 5 86 O
)");
  // After a 61 the 86 belongs to it; the closing 86 is reached after 25 or at once after 20.
  EXPECT_EQ(RowsText(c),
            "0: 20>1 | 1: 61>2(seq_start,1) 25>4 86>5 END | 2: 61>2(seq_start,1) 86>3 25>4 END | "
            "3: 61>2(seq_start,1) 25>4 86>5 END | 4: 86>5 END | 5: END");
  std::string tree;
  EXPECT_EQ(Walk(c, ":20:A\n:61:210101\n:86:X\n:86:Y\n", &tree), "");
  EXPECT_EQ(tree, "20 61[61 86] 86");
}

TEST(StructureDeriver, RefusesShapesTheStateMachineCannotFollow) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"message MT999\nfield 1 20 M\nfield 1 21 O\n", "field number 1 is used twice"},
      {"message MT999\nsequence B O repeat\n field 1 20 O\n field 2 21 O\nend\n",
       "must start with a mandatory, non-repetitive field"},
      {"message MT999\nsequence B O\n field 1 20 M\n sequence B1 M\n  field 2 21 M\n  sequence B1a M\n"
       "   field 3 23 M\n  end\n end\nend\n",
       "levels 1 and 2 only"},
      {"message MT999\nsequence A M block=GENL\n field 1 20 M\n field 2 16S M\nend\n",
       "must start with a 16R and end with a 16S field"},
      {"message MT999\nsequence A M block=GENL\n field 1 16R M\n sequence B M\n  field 2 20 M\n end\n field 3 16S M\nend\n",
       "cannot nest in each other"},
      {"message MT999\nfield 1 98a O options=A\n qualifier PREP O options=C\n", "option C is not an option of field 1"},
      {"message MT999\nfield 1 98A O repeat\n oneof M\n  qualifier PREP\n end\n oneof M\n  qualifier SETT\n end\n",
       "two either-or lists of the same kind"},
      {"message MT999\nfield 1 20 M\nfield 2 21 O wins-over=1\n", "the fields share no tag"},
      {"message MT999\nfield 1 20 M\nfield 2 99 O\n", "uses tag 99, which has no format"},
      {"message MT999\nfield 1 23E O repeat grouped\nfield 2 86 O repeat grouped\n", "their runs would form one sequence"},
  };
  for (const Case& test : cases) {
    try {
      Compile(test.source);
      ADD_FAILURE() << "compiled: " << test.source;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(test.expected), std::string::npos)
          << test.source << "\n gave: " << error.what();
    }
  }
}

}  // namespace
