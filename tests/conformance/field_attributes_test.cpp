// Fields of accepted messages decompose into the attributes the views show:
// dates, amounts, currencies and codes with their labels and data types, and
// line details where a field's lines have their own meaning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conformance/ConformanceParse.h"

namespace {

// "label=value/type" of every attribute of the fields with the tag (and
// qualifier, when given), in message order.
void Collect(const ItemRange& items, const std::string& tag, const std::string& qualifier,
             std::vector<std::string>& out) {
  for (const MessageItem& item : items) {
    if (const auto sequence = item.AsSequence()) {
      Collect(sequence->children(), tag, qualifier, out);
      continue;
    }
    const auto field = item.AsField();
    if (!field || field->tag() != tag || (!qualifier.empty() && field->qualifier() != qualifier)) continue;
    for (const FieldLine& line : field->lines()) {
      for (const LineAttribute& a : line.attributes()) {
        out.push_back(a.description().str() + "=" + std::string(a.value()) + "/" + std::to_string(a.dataType()));
      }
    }
  }
}

std::vector<std::string> Attributes(SwiftParser& parser, const std::string& type,
                                    const std::vector<std::string>& lines, const std::string& tag,
                                    const std::string& qualifier = "") {
  testenv::WriteFile("attributes.fin", parsertest::Message(type.substr(2), lines));
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, "attributes.fin"), 0);
  std::vector<std::string> out;
  if (import.messages.size() != 1) return out;
  EXPECT_EQ(import.messages.front().loadError, 0) << import.messages.front().errorText;
  Collect(import.messages.front().items(), tag, qualifier, out);
  return out;
}

const std::vector<std::string> kMT103 = {
    ":20:REF0000000000001", ":23B:CRED", ":32A:241025USD3552,94", ":50F:/DE64370400440532013000",
    "1/ACME TRADING LTD", "2/BAHNHOFSTRASSE 45", "3/DE/BERLIN", ":59:/BE91510007547061", "ACME TRADING LTD",
    ":71A:SHA"};

const std::vector<std::string> kMT540 = {
    ":16R:GENL", ":20C::SEME//RF0000000000001", ":23G:NEWM", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
    ":35B:ISIN DE0007164600", "SAP SE", ":16S:TRADDET", ":16R:FIAC", ":36B::SETT//UNIT/36111,",
    ":97A::SAFE//9804407", ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY",
    ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY", ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY",
    ":16S:SETDET"};

const std::vector<std::string> kMT940 = {
    ":20:STMT0001", ":25:123456789", ":28C:340/1", ":60F:C241024EUR9010144,90",
    ":61:2410251025C385196,11NTRFREF000000//B000000001", ":86:/ORDP/JOHN DOE", "/REMI/INVOICE 79353",
    ":62F:C241025EUR9395341,01"};

class FieldAttributes : public ::testing::Test {
 protected:
  void SetUp() override { parsertest::UseRules(); }
};

TEST_F(FieldAttributes, DatesCurrenciesAndAmountsAreTypedAttributes) {
  SwiftParser parser;
  EXPECT_EQ(Attributes(parser, "MT103", kMT103, "32A"),
            (std::vector<std::string>{"Date=241025/3", "Currency=USD/0", "Amount=3552.94/1"}));
  EXPECT_EQ(Attributes(parser, "MT540", kMT540, "98A", "SETT"),
            (std::vector<std::string>{"Qualifier=SETT/0", "Date=20241025/3"}));
  EXPECT_EQ(Attributes(parser, "MT540", kMT540, "36B"),
            (std::vector<std::string>{"Qualifier=SETT/0", "Quantity Type Code=UNIT/0", "Quantity=36111.0/1"}));
  EXPECT_EQ(Attributes(parser, "MT940", kMT940, "60F"),
            (std::vector<std::string>{"D/C Mark=C/0", "Date=241024/3", "Currency=EUR/0", "Amount=9010144.90/1"}));
}

TEST_F(FieldAttributes, LinesWithTheirOwnMeaningGetLineDetails) {
  SwiftParser parser;
  EXPECT_EQ(Attributes(parser, "MT103", kMT103, "50F"),
            (std::vector<std::string>{"Party Identifier=/DE64370400440532013000/0", "Name=ACME TRADING LTD/0",
                                      "Address Line=BAHNHOFSTRASSE 45/0", "Country and Town=DE/BERLIN/0"}));
  EXPECT_EQ(Attributes(parser, "MT940", kMT940, "86"),
            (std::vector<std::string>{"Information to Account Owner, Line 1=/ORDP/JOHN DOE/0",
                                      "Information to Account Owner, Line 2=/REMI/INVOICE 79353/0"}));
}

// The lines with `after` inserted after the line `at` (or `at` replaced by
// `replace`, when `after` is empty and replace is given).
std::vector<std::string> With(std::vector<std::string> lines, const std::string& at,
                              const std::vector<std::string>& after, const std::string& replace = "") {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != at) continue;
    if (!replace.empty()) lines[i] = replace;
    lines.insert(lines.begin() + static_cast<long>(i) + 1, after.begin(), after.end());
    break;
  }
  return lines;
}

// "" when the one message of the file was accepted, else
// "rejected line <n>|<error text>".
std::string Verdict(SwiftParser& parser, const std::string& type, const std::vector<std::string>& lines) {
  testenv::WriteFile("verdict.fin", parsertest::Message(type.substr(2), lines));
  SwiftImport import;
  if (parser.ParseFile(import, "verdict.fin") != 0) {
    std::string log;
    for (const std::string& line : import.logLines) log += line + "\n";
    return "the file was not parsed: " + log;
  }
  if (import.messages.size() != 1) return std::to_string(import.messages.size()) + " messages";
  const SwiftParsedMessage& m = import.messages.front();
  if (m.loadError == 0) return "";
  return "rejected line " + std::to_string(m.errorLine) + "|" + m.errorText;
}

std::vector<std::string> Mt540WithAmount(const std::string& amount) {
  std::vector<std::string> lines = kMT540;
  lines.insert(lines.end() - 1, {":16R:AMT", amount, ":16S:AMT"});
  return lines;
}

TEST_F(FieldAttributes, SignedAmountsKeepTheirSign) {
  SwiftParser parser;
  EXPECT_EQ(Attributes(parser, "MT540", Mt540WithAmount(":19A::SETT//NEUR15000,00"), "19A"),
            (std::vector<std::string>{"Qualifier=SETT/0", "Currency Code=EUR/0", "Amount=-15000.00/1"}));
  EXPECT_EQ(Attributes(parser, "MT540", Mt540WithAmount(":19A::SETT//EUR15000,00"), "19A"),
            (std::vector<std::string>{"Qualifier=SETT/0", "Currency Code=EUR/0", "Amount=15000.00/1"}));
}

TEST_F(FieldAttributes, StatementLineMarkAndFundsCode) {
  SwiftParser parser;
  struct Case {
    const char* line;
    std::vector<std::string> expected;
  } cases[] = {
      {":61:210302CE50,00NTRFNONREF", {"C", "E"}},
      {":61:2103020302RCE50,00NTRFNONREF", {"RC", "E"}},
      {":61:210302RD50,00NTRFNONREF", {"RD", ""}},
      {":61:210302D50,00NTRFNONREF", {"D", ""}},
      {":61:210302ECX50,00NTRFNONREF", {"EC", "X"}},
  };
  for (const Case& c : cases) {
    std::string mark;
    std::string funds;
    for (const std::string& a :
         Attributes(parser, "MT940", With(kMT940, kMT940[4], {}, c.line), "61")) {
      if (a.rfind("Debit/Credit Mark=", 0) == 0) mark = a.substr(18, a.size() - 20);
      if (a.rfind("Funds Code=", 0) == 0) funds = a.substr(11, a.size() - 13);
    }
    EXPECT_EQ(mark, c.expected[0]) << c.line;
    EXPECT_EQ(funds, c.expected[1]) << c.line;
  }
}

// Each line of a field is checked against the lines its format allows, and
// every date and time subfield must be a real date or time.
TEST_F(FieldAttributes, LinesDatesAndTimesOfAcceptedFieldsAreChecked) {
  SwiftParser parser;
  const std::string tooMany = "Found Tag but there are too many lines assigned.";
  const std::string noData = "Found Tag but no valid data string.";
  struct Case {
    const char* what;
    const char* type;
    std::vector<std::string> lines;
    int line;          // 0: accepted; else the message line rejected
    std::string hint;  // part of the error text
  } cases[] = {
      {"party identifier and BIC", "MT103", With(kMT103, "3/DE/BERLIN", {":52A:/D/12345", "BANKDEFF"}), 0, ""},
      {"52A with a third line", "MT103",
       With(kMT103, "3/DE/BERLIN", {":52A:/D/12345", "BANKDEFF", "@@@ {not swift} ###"}), 10, tooMany},
      {"57A with two BIC lines", "MT103", With(kMT103, "3/DE/BERLIN", {":57A:BANKDEFFXXX", "BANKDEFFXXX"}), 9,
       tooMany},
      {"61 with a third line", "MT940", With(kMT940, kMT940[4], {"SUPPLEMENTARY", "THIRD"}), 7, tooMany},
      {"50F with a line not of its layout", "MT103", With(kMT103, "1/ACME TRADING LTD", {"NO NUMBER"}), 6,
       "near or in this line NO NUMBER"},
      {"six-digit date", "MT103", With(kMT103, ":32A:241025USD3552,94", {}, ":32A:240230USD3552,94"), 3,
       noData + "\r\n Check allowed date format 'YYMMDD'"},
      {"leap day of a leap year", "MT103", With(kMT103, ":32A:241025USD3552,94", {}, ":32A:240229USD3552,94"), 0,
       ""},
      {"eight-digit date", "MT540", With(kMT540, ":98A::SETT//20241025", {}, ":98A::SETT//20210230"), 6,
       noData + "\r\n Check allowed date format 'YYYYMMDD'"},
      {"time of day", "MT540", With(kMT540, ":23G:NEWM", {":98C::PREP//20241025240000"}), 4,
       noData + "\r\n Check allowed date/time format 'YYYYMMDD and HHMMSS'"},
      {"balance date", "MT940", With(kMT940, ":60F:C241024EUR9010144,90", {}, ":60F:C241324EUR9010144,90"), 4,
       noData + "\r\n Check allowed date format 'YYMMDD'"},
      {"entry date", "MT940", With(kMT940, kMT940[4], {}, ":61:2410251131C385196,11NTRFREF000000//B000000001"), 5,
       noData + "\r\n Check allowed date format 'MMDD'"},
      // Free text longer than a line runs on over lines.
      {"EDIFACT text over lines", "MT105",
       {":27:1/1", ":20:REF1", ":21:REL1", ":12:103", ":77F:UNA:+.? 'UNB+UNOA:2+SENDER+RECEIVER'", "UNH+1+PAYMUL'",
        "UNT+2+1'"},
       0, ""},
  };
  for (const Case& c : cases) {
    const std::string verdict = Verdict(parser, c.type, c.lines);
    if (c.line == 0) {
      EXPECT_EQ(verdict, "") << c.what;
      continue;
    }
    const std::string start = "rejected line " + std::to_string(c.line) + "|";
    EXPECT_EQ(verdict.substr(0, start.size()), start) << c.what << ": " << verdict;
    EXPECT_NE(verdict.find(c.hint), std::string::npos) << c.what << ": " << verdict;
  }
}

}  // namespace
