#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageBox.h"
#include "parser/FieldDecomposition.h"
#include "parser/ValueChecks.h"
#include "base/Regex.h"

namespace {

FieldDetailRow Detail(const char* tag, int seq, const char* label, const char* pattern, int type = 0) {
  FieldDetailRow row;
  row.FLDRef = tag;
  row.FLDSeqNum = seq;
  row.FLDItemLabel = label;
  row.FLDRegExp = pattern;
  row.FLDType = type;
  return row;
}

MLDetailRow MultiLine(int seq, int fixNum, const char* key, const char* detail, const char* desc, int type = 0) {
  MLDetailRow row;
  row.MLNTag = "MT940_86_";
  row.MLNDetailSeq = seq;
  row.MLNFixNum = fixNum;
  row.MLNKeyRegex = key;
  row.MLNDetailRegex = detail;
  row.MLNDesc = desc;
  row.MLNFldType = type;
  return row;
}

// 32A: date, currency (checked), amount (numeric, 15 digits, decimals against
// the currency); TST: a currency on line 1 and an amount on line 2; 90A: any
// number; SGN: a signed number.
RuleSet Rules() {
  RuleSet rules;
  rules.fieldDetails.Add("32A", Detail("32A", 1, "Date", "^([0-9]{6})", 3));
  FieldDetailRow currency = Detail("32A", 2, "Currency", "^[0-9]{6}([A-Z]{3})");
  currency.FLDCurrencyCheck = 1;
  rules.fieldDetails.Add("32A", currency);
  FieldDetailRow amount = Detail("32A", 3, "Amount", "^[0-9]{6}[A-Z]{3}([0-9]+,{0,1}[0-9]*)$", 1);
  amount.FLDNumberCheck = 15;
  amount.FLDCurMaxDecimals = 1;
  rules.fieldDetails.Add("32A", amount);

  FieldDetailRow lineCurrency = Detail("TST", 1, "Currency", "$LINE1 ^([A-Z]{3})$");
  lineCurrency.FLDCurrencyCheck = 1;
  rules.fieldDetails.Add("TST", lineCurrency);
  FieldDetailRow lineAmount = Detail("TST", 2, "Amount", "$LINE2 ^([0-9,]+)$", 1);
  lineAmount.FLDCurMaxDecimals = 1;
  rules.fieldDetails.Add("TST", lineAmount);

  rules.fieldDetails.Add("90A", Detail("90A", 1, "Number", "^(.*)$", 1));

  FieldDetailRow sign = Detail("SGN", 1, "Signed", "^N?([0-9,]+)$", 1);
  sign.FLDSignRegExpr = "^(N)";
  rules.fieldDetails.Add("SGN", sign);
  return rules;
}

CurrencyMap Currencies() {
  CurrencyMap currencies;
  for (auto [code, decimals] : {std::pair{"EUR", 2}, std::pair{"JPY", 0}}) {
    CurrencyRow row;
    row.CURCode = code;
    row.CURMaxDecimals = decimals;
    currencies.AddFirst(code, row);
  }
  return currencies;
}

ParserSettings AllChecks() {
  ParserSettings settings;
  settings.checkLengthOfNumberFields = true;
  settings.checkCurrencyCodes = true;
  settings.checkDecimalPlaces = true;
  settings.standardsRelease = "SR21";
  return settings;
}

// Adds a field of the tag with the lines, starting at the field line, to the
// message; returns its index.
std::uint32_t AddField(SwiftParsedMessage& message, const std::string& tag, const std::vector<std::string>& lines,
                       int fieldLine, int qualifierSeq = 0) {
  FieldDraft draft;
  draft.tag = tag;
  for (const std::string& value : lines) draft.lines.push_back({value, {}});
  draft.fieldLine = fieldLine;
  draft.qualifierSeq = qualifierSeq;
  return message.AddItem(draft);
}

// The field's line values, as the parser hands them over.
std::vector<std::string_view> ValuesOf(const FieldItem& field) {
  std::vector<std::string_view> values;
  for (const FieldLine line : field.lines()) values.push_back(line.value());
  return values;
}

// "line:number=value(type) ..." for every attribute, or the error text.
std::string Render(const FieldItem& field) {
  std::string text;
  for (const FieldLine line : field.lines()) {
    for (const LineAttribute a : line.attributes()) {
      if (!text.empty()) text += ' ';
      text += std::to_string(line.lineNumber()) + ":" + std::to_string(a.number()) + "=";
      text += a.value();
      text += "(" + std::to_string(a.dataType()) + ")";
    }
  }
  return text;
}

struct Outcome {
  int result = 0;
  std::string text;  // attributes, or the message's error text
  SwiftParsedMessage message;
  std::uint32_t index = 0;
  FieldItem field() const { return FieldItem(&message, index); }
};

Outcome Decompose(const std::string& tag, const std::vector<std::string>& lines, const ParserSettings& settings,
              const RuleSet& rules, const std::string& type = "MT103", const std::string& qualifierKey = "") {
  static const CurrencyMap currencies = Currencies();
  Outcome run;
  run.index = AddField(run.message, tag, lines, 7);
  run.message.messageType = type;
  StateTableRow row;
  row.FSMQualifier = qualifierKey;
  DecompositionBuffer buffer;
  run.result = DecomposeField(run.message, type, qualifierKey, run.field(), ValuesOf(run.field()), 7, row, tag, rules,
                              currencies, settings, buffer);
  run.text = run.result == 0 ? Render(run.field()) : run.message.errorText;
  return run;
}

struct ValueCase {
  const char* name;
  bool length, currency, decimals;
  std::string tag;
  std::vector<std::string> lines;
  std::string type;
  std::string expected;
};

TEST(FieldDecompositionTest, ValueChecksAndNumbers) {
  const RuleSet rules = Rules();
  const std::vector<ValueCase> cases = {
      {"valid amount", true, true, true, "32A", {"230115EUR1234,56"}, "MT103",
       "1:1=230115(3) 1:2=EUR(0) 1:3=1234.56(1)"},
      {"16 digits with the length check", true, false, false, "32A", {"230115EUR12345678901234,5"}, "MT103",
       "Error: Decimal number field too long.\n   Expected number field format 15d."},
      {"15 digits with the length check", true, false, false, "32A", {"230115EUR1234567890123,5"}, "MT103",
       "1:1=230115(3) 1:2=EUR(0) 1:3=1234567890123.5(1)"},
      {"16 digits without it", false, false, false, "32A", {"230115EUR12345678901234,5"}, "MT103",
       "1:1=230115(3) 1:2=EUR(0) 1:3=12345678901234.5(1)"},
      {"no decimal comma with the length check", true, false, false, "32A", {"230115EUR100"}, "MT103",
       "Error: The number part must contain a decimal comma (even if no decimal digits are present)."},
      {"no decimal comma without it", false, false, false, "32A", {"230115EUR100"}, "MT103",
       "1:1=230115(3) 1:2=EUR(0) 1:3=100(1)"},
      {"decimals beyond the currency", false, true, true, "32A", {"230115JPY100,5"}, "MT103",
       "Error: Currency JPY allows max 0 decimal digits after the ,\n   within an amount field."},
      {"decimals beyond the currency in an MT601", false, true, true, "32A", {"230115JPY100,5"}, "MT601",
       "1:1=230115(3) 1:2=JPY(0) 1:3=100.5(1)"},
      {"decimals within the currency", false, true, true, "32A", {"230115EUR100,55"}, "MT103",
       "1:1=230115(3) 1:2=EUR(0) 1:3=100.55(1)"},
      {"currency not remembered without the currency check", false, false, true, "32A", {"230115JPY100,5"}, "MT103",
       "1:1=230115(3) 1:2=JPY(0) 1:3=100.5(1)"},
      {"unknown currency", false, true, false, "32A", {"230115XXX100,"}, "MT103",
       "Error: Invalid currency code XXX\r\n"},
      {"unknown currency unchecked", false, false, false, "32A", {"230115XXX100,"}, "MT103",
       "1:1=230115(3) 1:2=XXX(0) 1:3=100.0(1)"},
      {"a currency in an earlier line does not count", false, true, true, "TST", {"JPY", "100,5"}, "MT103",
       "1:1=JPY(0) 2:2=100.5(1)"},
      {"every comma becomes a point", true, true, true, "90A", {"1,2,3"}, "MT103", "1:1=1.2.3(1)"},
      {"a trailing comma gets a zero", true, true, true, "90A", {"100,"}, "MT103", "1:1=100.0(1)"},
      {"sign pattern", true, true, true, "SGN", {"N12,5"}, "MT103", "1:1=-12.5(1)"},
      {"no sign", true, true, true, "SGN", {"12,5"}, "MT103", "1:1=12.5(1)"},
      {"a row capturing nothing is not checked", true, true, true, "32A", {"ABC"}, "MT103", ""},
  };
  for (const ValueCase& c : cases) {
    ParserSettings settings;
    settings.checkLengthOfNumberFields = c.length;
    settings.checkCurrencyCodes = c.currency;
    settings.checkDecimalPlaces = c.decimals;
    const Outcome run = Decompose(c.tag, c.lines, settings, rules, c.type);
    EXPECT_EQ(run.text, c.expected) << c.name;
    EXPECT_EQ(run.result, c.expected.starts_with("Error") ? -1 : 0) << c.name;
    EXPECT_EQ(run.message.loadError, run.result == 0 ? 0 : 1) << c.name;
  }
}

TEST(FieldDecompositionTest, RejectionKeepsEarlierAttributesAndRecordsNothingElse) {
  ParserSettings settings = AllChecks();
  const Outcome run = Decompose("32A", {"230115XXX100,"}, settings, Rules());
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(Render(run.field()), "1:1=230115(3)");
  EXPECT_TRUE(run.message.errors.empty());
  EXPECT_EQ(run.message.errorLine, 0);
}

struct SelectorCase {
  const char* name;
  std::vector<FieldDetailRow> rows;
  std::vector<std::string> lines;
  std::string expected;
};

TEST(FieldDecompositionTest, LineSelectorsAndConsumedLines) {
  const std::vector<SelectorCase> cases = {
      {"last line only", {Detail("35B", 1, "Last", "$LASTLINE$^(.+)$")}, {"AA", "BB", "CC"}, "3:1=CC(0)"},
      {"second line only", {Detail("35B", 1, "Second", "$LINE2/^(.+)$")}, {"AA", "BB", "CC"}, "2:1=BB(0)"},
      {"line selector beyond the field", {Detail("35B", 1, "Fifth", "$LINE5/^(.+)$")}, {"AA", "BB"}, ""},
      {"every line", {Detail("35B", 1, "Any", "^(.)")}, {"AA", "BB"}, "1:1=A(0) 2:1=B(0)"},
      {"whole line stops the rows",
       {Detail("35B", 1, "Whole", "^(.*)$"), Detail("35B", 2, "First", "^(.)")},
       {"AB", "CD"},
       "1:1=AB(0) 2:1=CD(0)"},
      {"part of the line lets the rows go on",
       {Detail("35B", 1, "First", "^(.)"), Detail("35B", 2, "Whole", "^(.*)$"), Detail("35B", 3, "Never", "^(.)")},
       {"AB"},
       "1:1=A(0) 1:2=AB(0)"},
      {"numbers keep their gaps",
       {Detail("35B", 1, "X", "^(X)"), Detail("35B", 2, "Y", "^(Y)"), Detail("35B", 4, "Z", "(Z)")},
       {"XZ"},
       "1:1=X(0) 1:4=Z(0)"},
      {"type codes map",
       {Detail("35B", 1, "a", "^(.)", 2), Detail("35B", 2, "b", "^(.)", 4), Detail("35B", 3, "c", "^(.)", 5),
        Detail("35B", 4, "d", "^(.)", 9)},
       {"AB"},
       "1:1=A(2) 1:2=A(5) 1:3=A(4) 1:4=A(7)"},
  };
  for (const SelectorCase& c : cases) {
    RuleSet rules;
    for (const FieldDetailRow& row : c.rows) rules.fieldDetails.Add("35B", row);
    EXPECT_EQ(Decompose("35B", c.lines, AllChecks(), rules).text, c.expected) << c.name;
  }
}

TEST(FieldDecompositionTest, AttributesCarryTheirDescriptionLineAndReferenceKey) {
  const Outcome plain = Decompose("32A", {"230115EUR1,"}, AllChecks(), Rules(), "MT515");
  ASSERT_EQ(plain.field().lines()[0].attributes().size(), 3u);
  const LineAttribute amount = plain.field().lines()[0].attributes()[2];
  EXPECT_EQ(amount.description(), "Amount");
  EXPECT_EQ(amount.messageLine(), 7);
  EXPECT_EQ(amount.refKey(), "MT515/SR21//32A/0/3");

  // The qualifier key from its tenth character on, and the field's qualifierSeq.
  RuleSet rules;
  rules.fieldDetails.Add("98A", Detail("98A", 2, "Date", "//([0-9]{8})$", 3));
  static const CurrencyMap currencies;
  SwiftParsedMessage message;
  const FieldItem field(&message, AddField(message, "98A", {":PREP//20230115"}, 3, 4));
  StateTableRow row;
  DecompositionBuffer buffer;
  ASSERT_EQ(DecomposeField(message, "MT540", "MT540_98_12", field, ValuesOf(field), 3, row, "98A", rules, currencies,
                           AllChecks(), buffer),
            0);
  ASSERT_EQ(field.lines()[0].attributes().size(), 1u);
  EXPECT_EQ(field.lines()[0].attributes()[0].refKey(), "MT540/SR21/12/98A/4/2");
  EXPECT_EQ(field.lines()[0].attributes()[0].messageLine(), 3);
  EXPECT_EQ(field.lines()[0].attributes()[0].value(), "20230115");
}

TEST(FieldDecompositionTest, ALineKeptByTheMessageStaysReadableWhileValuesAreAdded) {
  // A line that is not a piece of the text block (a line with inner carriage
  // returns, a field built from a draft) lies in the message's value store,
  // which grows with every converted value; the later rows still read the line.
  RuleSet rules;
  rules.fieldDetails.Add("NUM", Detail("NUM", 1, "Amount", "^([0-9]+,[0-9]*)", 1));
  rules.fieldDetails.Add("NUM", Detail("NUM", 2, "Tail", "^[0-9,]+(X+)$"));
  const std::string tail(1000, 'X');
  EXPECT_EQ(Decompose("NUM", {"1,5" + tail}, AllChecks(), rules).text, "1:1=1.5(1) 1:2=" + tail + "(0)");
}

TEST(FieldDecompositionTest, ExtraFieldDetailsReplaceTheRegularRows) {
  RuleSet rules = Rules();
  rules.extraFieldDetails.Add("90A", Detail("90A", 5, "Mine", "^(..)"));
  EXPECT_EQ(Decompose("90A", {"12,5"}, AllChecks(), rules).text, "1:5=12(0)");
  // Tags without extra rows keep theirs.
  EXPECT_EQ(Decompose("SGN", {"N1,"}, AllChecks(), rules).text, "1:1=-1.0(1)");
}

TEST(FieldDecompositionTest, MultiLineDetailsInTwoPasses) {
  RuleSet rules;
  // Field details of the tag are never used when multi-line rows exist.
  rules.fieldDetails.Add("86", Detail("86", 1, "Unused", "^(.*)$"));
  rules.mlDetails.Add("MT940_86_", MultiLine(1, 0, "^(/ORDP/)", "^/ORDP/(.*)$", "Ordering party"));
  rules.mlDetails.Add("MT940_86_", MultiLine(2, 2, "(.)", "^(.*)$", "Second line"));
  rules.mlDetails.Add("MT940_86_", MultiLine(3, 3, "^(NEVER)", "^(.*)$", "Third line"));
  // The fixed-line pass shifts by the count of lines recognised before (3).
  rules.mlDetails.Add("MT940_86_", MultiLine(4, 6, "^(NEVER)", "^(.*)$", "Shifted"));
  rules.mlDetails.Add("MT940_86_", MultiLine(6, 0, "^(AMT)", "^AMT(.*)$", "Amount", 1));

  const Outcome run = Decompose("86", {"/ORDP/ABC", "free text", "more", "AMT12,"}, AllChecks(), rules, "MT940");
  EXPECT_EQ(run.text, "1:1=ABC(0) 2:2=free text(0) 3:4=more(0) 4:6=12.0(1)");
  EXPECT_EQ(run.field().lines()[0].attributes()[0].description(), "Ordering party");
  EXPECT_EQ(run.field().lines()[2].attributes()[0].refKey(), "MT940/SR21//86/0/4");

  // The reference takes the part of the qualifier key after its last "_".
  RuleSet keyed;
  MLDetailRow row = MultiLine(1, 0, "(.)", "^(.*)$", "Keyed");
  keyed.mlDetails.Add("MT940_86_X", row);
  EXPECT_EQ(Decompose("86", {"abc"}, AllChecks(), keyed, "MT940", "MT940_8_X").text, "1:1=abc(0)");
  EXPECT_EQ(Decompose("86", {"abc"}, AllChecks(), keyed, "MT940", "").text, "");
}

TEST(FieldDecompositionTest, MultiLineConsumedLinesAreSkippedByLaterRows) {
  RuleSet rules;
  rules.mlDetails.Add("MT940_86_", MultiLine(1, 0, "(.)", "^(.*)$", "Whole"));
  rules.mlDetails.Add("MT940_86_", MultiLine(2, 0, "(.)", "^(.)", "First"));
  EXPECT_EQ(Decompose("86", {"ab", "cd"}, AllChecks(), rules, "MT940").text, "1:1=ab(0) 2:1=cd(0)");

  RuleSet partial;
  partial.mlDetails.Add("MT940_86_", MultiLine(1, 0, "(.)", "^(.)", "First"));
  partial.mlDetails.Add("MT940_86_", MultiLine(2, 0, "(.)", "^.(.)", "Second"));
  EXPECT_EQ(Decompose("86", {"ab"}, AllChecks(), partial, "MT940").text, "1:1=a(0) 1:2=b(0)");
}

TEST(FieldDecompositionTest, ContentCheckRunsFirst) {
  const Outcome run = Decompose("90A", {"   "}, AllChecks(), Rules());
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.text, "Error (Tag 90A): Field content must not be entierly composed of blank characters.");
  EXPECT_EQ(run.message.errorLine, 7);
  EXPECT_EQ(Render(run.field()), "");
}

TEST(FieldDecompositionTest, InvalidPatternIsShownAndPassedOn) {
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));

  RuleSet rules;
  rules.fieldDetails.Add("35B", Detail("35B", 1, "Broken", "$LINE1/^([A-Z"));
  EXPECT_THROW(Decompose("35B", {"AB"}, AllChecks(), rules), RegexError);
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_TRUE(calls->calls[0].text.starts_with("Exception in evaluation of regular expression ^([A-Z.\n"))
      << calls->calls[0].text;

  RuleSet multi;
  multi.mlDetails.Add("MT940_86_", MultiLine(1, 0, "(", "^(.*)$", "Broken key"));
  EXPECT_THROW(Decompose("86", {"AB"}, AllChecks(), multi, "MT940"), RegexError);
  ASSERT_EQ(calls->calls.size(), 2u);
  EXPECT_TRUE(calls->calls[1].text.starts_with("Exception in evaluation of regular expression (.\n"));
}

TEST(ValueChecksTest, DecimalHelpers) {
  std::string value = "1,2,3";
  EXPECT_EQ(DecimalCount(value), 3);
  ToDecimalPoint(value);
  EXPECT_EQ(value, "1.2.3");
  value = ",";
  EXPECT_EQ(DecimalCount(value), 0);
  ToDecimalPoint(value);
  EXPECT_EQ(value, ".0");
  EXPECT_EQ(DecimalCount("100"), 0);
}

}  // namespace
