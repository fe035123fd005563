// Faulty variants of well-formed messages: each is rejected by the shipped
// rule base (the message is marked rejected and counted as such), and the
// error that rejected it names the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conformance/ConformanceParse.h"

namespace {

struct FaultyCase {
  const char* what;
  const char* type;
  std::vector<std::string> lines;
  const char* expected;  // part of the recorded error text
};

std::vector<std::string> Mt103(std::vector<std::string> replaceFrom = {}) {
  std::vector<std::string> lines = {":20:REF0000000000001", ":23B:CRED",      ":32A:241025USD3552,94",
                                    ":50K:/DE64370400440532013000", "ACME TRADING LTD", ":59:/BE91510007547061",
                                    "ACME TRADING LTD", ":71A:SHA"};
  for (std::size_t i = 0; i + 1 < replaceFrom.size(); i += 2) {
    for (std::string& line : lines) {
      if (line == replaceFrom[i]) line = replaceFrom[i + 1];
    }
  }
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

std::vector<std::string> Mt540(const std::string& from, const std::string& to) {
  std::vector<std::string> lines = {
      ":16R:GENL", ":20C::SEME//RF0000000000001", ":23G:NEWM", ":16S:GENL", ":16R:TRADDET", ":98A::SETT//20241025",
      ":98A::TRAD//20241023", ":35B:ISIN DE0007164600", ":16S:TRADDET", ":16R:FIAC", ":36B::SETT//UNIT/100,",
      ":97A::SAFE//9804407", ":16S:FIAC", ":16R:SETDET", ":22F::SETR//TRAD", ":16R:SETPRTY",
      ":95P::DEAG//UBSWCHZHXXX", ":16S:SETPRTY", ":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY",
      ":16S:SETDET"};
  for (std::string& line : lines) {
    if (line == from) line = to;
  }
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

// The lines with `extra` inserted before the line `before` ("" for at the end).
std::vector<std::string> With(std::vector<std::string> lines, const std::string& before,
                              const std::vector<std::string>& extra) {
  auto at = before.empty() ? lines.end() : std::find(lines.begin(), lines.end(), before);
  lines.insert(at, extra.begin(), extra.end());
  return lines;
}

const std::vector<std::string> kMt940 = {":20:STMT0001", ":25:123456789", ":28C:340/1", ":60F:C241024EUR1,",
                                         ":61:2410251025C385,11NTRFNONREF", ":62F:C241025EUR386,11",
                                         ":64:C241025EUR386,11"};

// MT540 with a settlement amounts block (E3) whose flag is the given line.
std::vector<std::string> Mt540WithAmountFlag(const std::string& flag) {
  std::vector<std::string> lines = Mt540("", "");
  lines.insert(lines.end() - 1, {":16R:AMT", flag, ":19A::SETT//EUR15000,", ":16S:AMT"});
  return lines;
}

// MT564 with a corporate action details block (D) holding the given line.
std::vector<std::string> Mt564WithDetail(const std::string& detail) {
  return {":16R:GENL",   ":20C::CORP//CA0001",     ":20C::SEME//NOTIF0001", ":23G:NEWM",
          ":22F::CAEV//DVCA", ":22F::CAMV//MAND",   ":25D::PROC//COMP",       ":16S:GENL",
          ":16R:USECU",  ":35B:ISIN US0378331005", ":16R:ACCTINFO",          ":97A::SAFE//123456",
          ":16S:ACCTINFO", ":16S:USECU",           ":16R:CADETL",            detail,
          ":16S:CADETL"};
}

std::vector<std::string> Inserted(std::vector<std::string> lines, const std::string& after, const std::string& line) {
  lines.insert(std::find(lines.begin(), lines.end(), after) + 1, line);
  return lines;
}

std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  std::replace(lines.begin(), lines.end(), from, to);
  return lines;
}

// MT940 whose balance and statement line are the given ones.
std::vector<std::string> Mt940(const std::string& opening, const std::string& statementLine) {
  return {":20:STMT0001", ":25:123456789", ":28C:340/1", opening, statementLine, ":62F:C241025EUR386,11"};
}

const std::vector<FaultyCase> kFaulty = {
    {"mandatory field missing", "MT103", Mt103({":23B:CRED", ""}),
     "Syntax error near or in this line :32A:241025USD3552,94"},
    {"slash rule of the reference", "MT103", Mt103({":20:REF0000000000001", ":20:REF//1"}),
     "Error Code T26 for line 'REF//1'"},
    {"field format", "MT103", Mt103({":71A:SHA", ":71A:SHARED"}), "Found Tag but no valid data string."},
    {"option the field does not have", "MT103", Mt103({":59:/BE91510007547061", ":59D:/BE91510007547061"}),
     "Syntax error near or in this line :59D:"},
    {"mandatory qualifier missing", "MT540", Mt540(":98A::SETT//20241025", ""),
     "Tag 98_: Mandatory qualifier SETT is missing. "},
    {"unknown qualifier", "MT540", Mt540(":98A::TRAD//20241023", ":98A::XXXX//20241023"),
     "Tag 98_: Unknown qualifier XXXX found. "},
    {"option the qualifier does not take", "MT540", Mt540(":98A::SETT//20241025", ":98E::SETT//20241025120000"),
     "Tag 98_: Qualifier SETT is"},
    {"member of a mandatory either-or list missing", "MT540",
     Mt540(":95P::PSET//DAKVDEFFXXX", ":95P::XXXX//DAKVDEFFXXX"),
     "Tag 95_: One of the mandatory qualifiers out of a OR-list is missing. "},
    {"slash rule of a party name", "MT540", Mt540(":95P::DEAG//UBSWCHZHXXX", ":95Q::DEAG//BROKER//LONDON"),
     "Error Code T26 for line 'BROKER//LONDON'"},
    {"sequence delimiter of another block", "MT540", Mt540(":16S:FIAC", ":16S:FIAX"),
     "Syntax error near or in this line :16S:FIAX"},
    {"mandatory sequence missing", "MT300",
     {":15A:", ":20:FX0001", ":22A:NEWT", ":22C:BANKBE1234BANKDE", ":82A:BANKBEBB", ":87A:BANKDEFF"},
     "Error: Unexpected end of message."},
    {"second line of a two-line field missing", "MT192", {":20:CANC0001", ":21:REF1", ":11S:103", ":79:CANCEL"},
     "requests at least a second line."},
    {"statement line before the opening balance", "MT940",
     {":20:STMT0001", ":25:123456789", ":28C:340/1", ":61:2410251025C385,11NTRFNONREF", ":60F:C241024EUR1,",
      ":62F:C241025EUR386,11"},
     "Syntax error near or in this line :61:"},
    {"generic field of another sequence", "MT564",
     {":16R:GENL", ":20C::CORP//CA0001", ":20C::SEME//NOTIF0001", ":23G:NEWM", ":22F::CAEV//DVCA",
      ":22F::CAMV//MAND", ":16S:GENL"},
     "Syntax error near or in this line :16S:GENL"},
    // Qualifier lists settled for this release: a flag of another sequence is
    // no longer passed unchecked.
    {"flag of another sequence in the settlement amounts", "MT540", Mt540WithAmountFlag(":17B::ACTI//Y"),
     "Unknown qualifier ACTI found."},
    {"flag of the options sequence in the corporate action details", "MT564", Mt564WithDetail(":17B::DFLT//Y"),
     "Unknown qualifier DFLT found."},
    {"option the index factor does not take", "MT564", Mt564WithDetail(":92P::INDX//1,5"),
     "Qualifier INDX is"},
    // Code words.
    {"bank operation code", "MT103", Mt103({":23B:CRED", ":23B:ABCD"}),
     "Error (Tag 23B): Code 'ABCD' is not allowed.\r\n Allowed codes: CRED, CRTS, SPAY, SPRI, SSTD"},
    {"instruction code", "MT103", Inserted(Mt103(), ":23B:CRED", ":23E:XXXX"), "Error (Tag 23E): Code 'XXXX'"},
    {"details of charges", "MT103", Mt103({":71A:SHA", ":71A:ABC"}),
     "Error (Tag 71A): Code 'ABC' is not allowed.\r\n Allowed codes: BEN, OUR, SHA"},
    {"time indication code", "MT103", Inserted(Mt103(), ":20:REF0000000000001", ":13C:/XNDTIME/1249+0100"),
     "Error (Tag 13C): Code 'XNDTIME'"},
    {"time indication sign", "MT103", Inserted(Mt103(), ":20:REF0000000000001", ":13C:/SNDTIME/1249X0100"),
     "Error (Tag 13C): Sign 'X' is not allowed.\r\n Allowed codes: +, -"},
    {"line number of an ordering customer", "MT103",
     {":20:REF0000000000001", ":23B:CRED", ":32A:241025USD3552,94", ":50F:/DE64370400440532013000",
      "1/ACME TRADING LTD", "9/XX", ":59:/BE91510007547061", "ACME TRADING LTD", ":71A:SHA"},
     "Error (Tag 50F): Line number '9' is not allowed.\r\n Allowed codes: 1, 2, 3, 4, 5, 6, 7, 8"},
    {"line number of a beneficiary", "MT103",
     {":20:REF0000000000001", ":23B:CRED", ":32A:241025USD3552,94", ":50K:/DE64370400440532013000",
      "ACME TRADING LTD", ":59F:/BE91510007547061", "1/ACME TRADING LTD", "4/XX", ":71A:SHA"},
     "Error (Tag 59F): Line number '4' is not allowed.\r\n Allowed codes: 1, 2, 3"},
    {"mark of an opening balance", "MT940", Mt940(":60F:X241024EUR1,", ":61:2410251025C385,11NTRFNONREF"),
     "Error (Tag 60F): Debit/credit mark 'X' is not allowed."},
    {"mark of a statement line", "MT940", Mt940(":60F:C241024EUR1,", ":61:2410251025X385,11NTRFNONREF"),
     "Error (Tag 61): Debit/credit mark 'X' is not allowed.\r\n Allowed codes: C, D, EC, ED, RC, RD"},
    {"transaction type of a statement line", "MT940", Mt940(":60F:C241024EUR1,", ":61:2410251025C385,11XTRFNONREF"),
     "Error (Tag 61): Transaction type 'XTRF' is not allowed."},
    {"settlement transaction type", "MT540", Mt540(":22F::SETR//TRAD", ":22F::SETR//XXXX"),
     "Error (Tag 22F::SETR): Code 'XXXX' is not allowed."},
    {"function of the message", "MT540", Mt540(":23G:NEWM", ":23G:XXXX"),
     "Error (Tag 23G): Code 'XXXX' is not allowed.\r\n Allowed codes: NEWM, CANC, PREA"},
    {"corporate action event", "MT564", Replaced(Mt564WithDetail(":98A::PAYD//20241025"), ":22F::CAEV//DVCA",
                                                 ":22F::CAEV//XXXX"),
     "Error (Tag 22F::CAEV): Code 'XXXX' is not allowed."},
    {"ISIN in lower case", "MT540", Mt540(":35B:ISIN DE0007164600", ":35B:isin DE0007164600"),
     "Error (Tag 35B): 'isin DE0007164600' is not a valid ISIN identification."},
    // A field that cannot follow where the message could end: rejected, never
    // cut off with everything after it.
    {"narrative after the charges", "MT103", With(Mt103(), "", {":70:INVOICE 1", ":72:/INS/X", ":77B:/ORDERRES/BE"}),
     "Syntax error near or in this line :70:INVOICE 1\r\n>> Field :70: is not expected at this place.\r\n"
     "Expected one of this Tag's (and Formats):"},
    {"charges twice", "MT103", With(Mt103(), "", {":71A:OUR"}),
     "Syntax error near or in this line :71A:OUR\r\n>> Field :71A: is not expected at this place."},
    {"closing available balance twice", "MT940", With(kMt940, "", {":64:C241025EUR386,11"}),
     "Syntax error near or in this line :64:C241025EUR386,11\r\n>> Field :64: is not expected"},
    {"settlement party after the settlement details", "MT540",
     With(Mt540("", ""), "", {":16R:SETPRTY", ":95P::PSET//DAKVDEFFXXX", ":16S:SETPRTY"}),
     "Syntax error near or in this line :16R:SETPRTY\r\n>> Field :16R: is not expected"},
    {"reference after the last block", "MT540", With(Mt540("", ""), "", {":20:JUNK"}),
     "Syntax error near or in this line :20:JUNK\r\n>> Field :20: is not expected"},
    // Qualifiers that the release does not let repeat.
    {"settlement date twice in the trade details", "MT540",
     With(Mt540("", ""), ":98A::TRAD//20241023", {":98A::SETT//20241026"}),
     "Tag 98_: Qualifier SETT is not repeatable but found again. "},
    {"two delivering agents in one party block", "MT540",
     With(Mt540("", ""), ":16S:SETPRTY", {":95P::DEAG//DAKVDEFFXXX"}),
     "Tag 95_: Qualifier DEAG is not repeatable but found again. "},
};

// "rejected|<error text>" when the file held the one message of the type and
// the parse rejected it; otherwise what happened instead.
std::string Outcome(SwiftParser& parser, const FaultyCase& c) {
  const std::string path = "faulty_message.fin";
  testenv::WriteFile(path, parsertest::Message(std::string(c.type).substr(2), c.lines));
  SwiftImport import;
  if (parser.ParseFile(import, path) != 0) return "the file was not parsed";
  if (import.messages.size() != 1) return std::to_string(import.messages.size()) + " messages";
  const SwiftParsedMessage& m = import.messages.front();
  if (m.messageType != c.type) return "read as " + m.messageType;
  if (m.loadError != 1 || import.errorCount != 1) {
    return "accepted (errors: " + std::to_string(m.errors.size()) + ") " + m.errorText;
  }
  return "rejected|" + m.errorText;
}

TEST(FaultyMessages, AreRejectedWithTheirFault) {
  parsertest::UseRules();
  SwiftParser parser;
  for (const FaultyCase& c : kFaulty) {
    const std::string outcome = Outcome(parser, c);
    EXPECT_EQ(outcome.rfind("rejected|", 0), 0u) << c.what << ": " << outcome;
    EXPECT_NE(outcome.find(c.expected), std::string::npos) << c.what << ": " << outcome;
  }
}

}  // namespace
