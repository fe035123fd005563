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

}  // namespace
