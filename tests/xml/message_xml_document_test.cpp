#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "xml/MessageXmlDocument.h"
#include "xml/XmlFixtures.h"

namespace {

using xmlfixtures::InputMessage;

constexpr char kStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n";

// The header lines of xmlfixtures::InputMessage (no user header, no trailer).
constexpr char kInputHeaders[] =
    "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKBEBBAXXX\" seqNum=\"123456\" "
    "serviceIdentif=\"01\" sessionNum=\"2222\" />\n"
    "<applHeader blkIdentif=\"2\" delivMonitoring=\"2\" inOutIdentif=\"I\" inpTime=\"\" msgPrio=\"N\" "
    "msgType=\"515\" mir=\"\" obsPeriod=\"020\" outpDate=\"\" outpTime=\"\" receiversAddr=\"BANKDEFFXXXX\" "
    "/>\n"
    "<userHeader tag103=\"\" tag108=\"\" tag113=\"\" tag115=\"\" tag119=\"\" />\n"
    "<trailer chk=\"\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" tng=\"\" />\n";

// The lines between the header lines and "</msg>".
std::string Items(const std::string& document) {
  const auto begin = document.find("<trailer ");
  const auto end = document.rfind("</msg>\n");
  if (begin == std::string::npos || end == std::string::npos) return "<no items section>";
  const auto first = document.find('\n', begin) + 1;
  return document.substr(first, end - first);
}

FieldDraft OneLineField(std::string tag, std::string qualifier, std::string lineValue,
                        std::string attrValue) {
  FieldDraft field;
  field.tag = std::move(tag);
  field.qualifier = std::move(qualifier);
  field.shortDescription = "Narrative";
  field.tagNo = "18";
  field.level = 1;
  field.fieldLine = 4;
  LineDraft& line = field.lines.emplace_back();
  line.value = std::move(lineValue);
  AttributeDraft& attribute = line.attributes.emplace_back();
  attribute.value = std::move(attrValue);
  attribute.description = "Text";
  attribute.number = 3;
  return field;
}

// An output MT103 with a user header and a trailer, parsed with the shipped
// rule base.
SwiftParsedMessage ParseSmallMt103() {
  parsertest::UseRules();
  const std::string path = testenv::MakeFolder("in") + "/one.fin";
  testenv::WriteFile(path,
                     "{1:F01BANKBEBBAXXX2222123456}{2:O1031200241025BANKDEFFAXXX33334444442410251201N}"
                     "{3:{108:MUR&1}}{4:\r\n:20:REF1\r\n:23B:CRED\r\n:32A:241025USD3552,94\r\n"
                     ":50K:ACME TRADING LTD\r\n:59:/BE91510007547061\r\nJANE DOE\r\n:71A:SHA\r\n-}"
                     "{5:{CHK:123456789ABC}}");
  SwiftParser parser;
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, path), 0);
  EXPECT_EQ(import.messages.size(), 1u);
  return import.messages.empty() ? SwiftParsedMessage() : import.messages.front();
}

// Descriptions, tag numbers and attribute names are those of rulebase/SR21
// (MT103.rules, formats.rules); header values cut from the blocks above.
TEST(MessageXmlDocument, ParsedOutputMessageWholeDocument) {
  SwiftParsedMessage m = ParseSmallMt103();
  ASSERT_EQ(m.loadError, 0) << m.errorText;
  BuildMessageXml(m);
  EXPECT_EQ(m.xmlText,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n"
            "<msg type=\"MT103\" descr=\"Single Customer Credit Transfer\" matchKey=\"\" loadErr=\"0\" "
            "errText=\"\" >\n"
            "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKBEBBAXXX\" seqNum=\"123456\" "
            "serviceIdentif=\"01\" sessionNum=\"2222\" />\n"
            "<applHeader blkIdentif=\"2\" delivMonitoring=\"\" inOutIdentif=\"O\" inpTime=\"1200241025\" "
            "msgPrio=\"N\" msgType=\"103\" mir=\"BANKDEFFAXXX3333444444\" obsPeriod=\"\" outpDate=\"241025\" "
            "outpTime=\"1201\" receiversAddr=\"\" />\n"
            "<userHeader tag103=\"\" tag108=\"MUR&amp;1\" tag113=\"\" tag115=\"\" tag119=\"\" />\n"
            "<trailer chk=\"123456789ABC\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" "
            "tng=\"\" />\n"
            "<msgItem fld=\"1\" tag=\"20\" qlf=\"\" desc=\"Sender s Reference\" tagno=\"1\" level=\"0\" "
            "fln=\"1\">\n"
            "<line value=\"REF1\" seqn=\"1\">\n"
            "  <attr value=\"REF1\" desc=\"Reference\" type=\"String\" num=\"1\" msgLn=\"1\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "<msgItem fld=\"1\" tag=\"23B\" qlf=\"\" desc=\"Bank Operation Code\" tagno=\"3\" level=\"0\" "
            "fln=\"2\">\n"
            "<line value=\"CRED\" seqn=\"1\">\n"
            "  <attr value=\"CRED\" desc=\"Type\" type=\"String\" num=\"1\" msgLn=\"2\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "<msgItem fld=\"1\" tag=\"32A\" qlf=\"\" desc=\"Value Date/Currency/Interbank Settled Amount\" "
            "tagno=\"6\" level=\"0\" fln=\"3\">\n"
            "<line value=\"241025USD3552,94\" seqn=\"1\">\n"
            "  <attr value=\"241025\" desc=\"Date\" type=\"Date\" num=\"1\" msgLn=\"3\" />\n"
            "  <attr value=\"USD\" desc=\"Currency\" type=\"String\" num=\"2\" msgLn=\"3\" />\n"
            "  <attr value=\"3552.94\" desc=\"Amount\" type=\"Numeric\" num=\"3\" msgLn=\"3\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "<msgItem fld=\"1\" tag=\"50K\" qlf=\"\" desc=\"Ordering Customer\" tagno=\"9\" level=\"0\" "
            "fln=\"4\">\n"
            "<line value=\"ACME TRADING LTD\" seqn=\"1\">\n"
            "  <attr value=\"ACME TRADING LTD\" desc=\"Name and Address\" type=\"String\" num=\"2\" "
            "msgLn=\"4\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "<msgItem fld=\"1\" tag=\"59\" qlf=\"\" desc=\"Beneficiary Customer\" tagno=\"17\" level=\"0\" "
            "fln=\"5\">\n"
            "<line value=\"/BE91510007547061\" seqn=\"1\">\n"
            "  <attr value=\"/BE91510007547061\" desc=\"Account\" type=\"String\" num=\"1\" msgLn=\"5\" />\n"
            "</line>\n"
            "<line value=\"JANE DOE\" seqn=\"2\">\n"
            "  <attr value=\"JANE DOE\" desc=\"Name and Address\" type=\"String\" num=\"2\" msgLn=\"5\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "<msgItem fld=\"1\" tag=\"71A\" qlf=\"\" desc=\"Details of Charges\" tagno=\"19\" level=\"0\" "
            "fln=\"7\">\n"
            "<line value=\"SHA\" seqn=\"1\">\n"
            "  <attr value=\"SHA\" desc=\"Code\" type=\"String\" num=\"1\" msgLn=\"7\" />\n"
            "</line>\n"
            "</msgItem>\n"
            "</msg>\n"
            "</PMML>\n");
}

TEST(MessageXmlDocument, ReplacesEarlierTextAndWritesMatchKeyLoadErrorAndErrorTextEscaped) {
  SwiftParsedMessage m = InputMessage();
  m.description = "A & B";
  m.matchKey = "K<1>";
  m.loadError = 2;
  m.errorText = "Field '20' \"bad\"";
  m.xmlText = "old text";
  BuildMessageXml(m);
  // No items: the msg start line, the four header lines and "</msg>" directly.
  EXPECT_EQ(m.xmlText, std::string(kStart) +
                           "<msg type=\"MT515\" descr=\"A &amp; B\" matchKey=\"K&lt;1&gt;\" loadErr=\"2\" "
                           "errText=\"Field &apos;20&apos; &quot;bad&quot;\" >\n" +
                           kInputHeaders + "</msg>\n</PMML>\n");
}

TEST(MessageXmlDocument, EscapesFreeTextButWritesTagQualifierAndTagNumberRaw) {
  SwiftParsedMessage m = InputMessage();
  FieldDraft field = OneLineField("7&", "Q<\"", "a\"b'c&d<e>f", "<&>");
  field.tagNo = "1'";
  field.shortDescription = "Desc's";
  m.AddItem(field);
  BuildMessageXml(m);
  EXPECT_EQ(
      Items(m.xmlText),
      "<msgItem fld=\"1\" tag=\"7&\" qlf=\"Q<\"\" desc=\"Desc&apos;s\" tagno=\"1'\" level=\"1\" fln=\"4\">\n"
      "<line value=\"a&quot;b&apos;c&amp;d&lt;e&gt;f\" seqn=\"1\">\n"
      "  <attr value=\"&lt;&amp;&gt;\" desc=\"Text\" type=\"String\" num=\"3\" msgLn=\"4\" />\n"
      "</line>\n"
      "</msgItem>\n");
}

// Sequences nest as elements at column 0 at any depth; lines are numbered in
// list order, attributes keep their stored numbers, a line without attributes
// is an empty line element, unknown type codes are "Undef".
TEST(MessageXmlDocument, NestedSequencesAndMultiLineField) {
  SwiftParsedMessage m = InputMessage();
  SequenceDraft outer;
  outer.name = "GENL";
  outer.tag = "16R";
  outer.tagNo = "1";
  outer.level = 1;
  outer.shortDescription = "General & Info";
  SequenceDraft inner = outer;
  inner.name = "LINK";
  inner.tagNo = "5";
  inner.level = 2;
  inner.shortDescription = "Linkages";
  const std::uint32_t a = m.AddItem(outer);
  const std::uint32_t b = m.AddChild(a, inner);
  FieldDraft field = OneLineField("70E", "ADTX", "L1", "X");
  field.lines.front().attributes.push_back({"9", "Amount", 42, {}, 7});
  field.lines.emplace_back().value = "L2";
  m.AddChild(b, field);
  m.AddItem(OneLineField("20", "", "R", "R"));
  BuildMessageXml(m);
  EXPECT_EQ(
      Items(m.xmlText),
      "<msgItem fld=\"0\" name=\"GENL\" desc=\"General &amp; Info\" tag=\"16R\" tagNo=\"1\" seqlevel=\"1\" "
      ">\n"
      "<msgItem fld=\"0\" name=\"LINK\" desc=\"Linkages\" tag=\"16R\" tagNo=\"5\" seqlevel=\"2\" >\n"
      "<msgItem fld=\"1\" tag=\"70E\" qlf=\"ADTX\" desc=\"Narrative\" tagno=\"18\" level=\"1\" fln=\"4\">\n"
      "<line value=\"L1\" seqn=\"1\">\n"
      "  <attr value=\"X\" desc=\"Text\" type=\"String\" num=\"3\" msgLn=\"4\" />\n"
      "  <attr value=\"9\" desc=\"Amount\" type=\"Undef\" num=\"7\" msgLn=\"4\" />\n"
      "</line>\n"
      "<line value=\"L2\" seqn=\"2\">\n"
      "</line>\n"
      "</msgItem>\n"
      "</msgItem>\n"
      "</msgItem>\n"
      "<msgItem fld=\"1\" tag=\"20\" qlf=\"\" desc=\"Narrative\" tagno=\"18\" level=\"1\" fln=\"4\">\n"
      "<line value=\"R\" seqn=\"1\">\n"
      "  <attr value=\"R\" desc=\"Text\" type=\"String\" num=\"3\" msgLn=\"4\" />\n"
      "</line>\n"
      "</msgItem>\n");
}

TEST(MessageXmlDocument, InputMessageCarriesAllElevenApplicationHeaderAttributes) {
  SwiftParsedMessage m = InputMessage();
  BuildMessageXml(m);
  EXPECT_NE(m.xmlText.find(kInputHeaders), std::string::npos) << m.xmlText;
}

// A value of 10,000 characters is written; one more fails that message only,
// naming the value, and leaves its earlier document in place.
TEST(MessageXmlDocument, ValueOverTheLimitFailsTheMessageAndSaysWhichValue) {
  const std::string limit(10000, 'x');
  const std::string over(10001, 'x');
  struct Case {
    const char* what;
    void (*spoil)(SwiftParsedMessage&, const std::string&);
    const char* names;
  };
  const std::vector<Case> cases = {
      {"error text", [](SwiftParsedMessage& m, const std::string& v) { m.errorText = v; }, "errText of msg"},
      {"header value",
       [](SwiftParsedMessage& m, const std::string& v) {
         m.SetBlockText(SwiftParsedMessage::kUserHeader, "{3:{108:" + v + "}}");
       },
       "tag108 of userHeader"},
      {"field description",
       [](SwiftParsedMessage& m, const std::string& v) {
         FieldDraft f = OneLineField("20C", "SEME", "a", "b");
         f.shortDescription = v;
         m.AddItem(f);
       },
       "desc of field 20C:SEME"},
      {"line value",
       [](SwiftParsedMessage& m, const std::string& v) {
         FieldDraft f = OneLineField("70", "", "a", "b");
         f.lines.push_back(f.lines.front());
         f.lines.back().value = v;
         m.AddItem(f);
       },
       "value of line 2 of field 70"},
      {"attribute value",
       [](SwiftParsedMessage& m, const std::string& v) {
         FieldDraft f = OneLineField("70", "", "a", "b");
         f.lines.front().attributes.push_back({v, "Text", 0, {}, 4});
         m.AddItem(f);
       },
       "value of attr 2 of line 1 of field 70"},
      {"sequence description",
       [](SwiftParsedMessage& m, const std::string& v) {
         SequenceDraft s;
         s.name = "GENL";
         s.shortDescription = v;
         m.AddItem(s);
       },
       "desc of sequence GENL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwiftParsedMessage fits = InputMessage();
    c.spoil(fits, limit);
    BuildMessageXml(fits);
    EXPECT_NE(fits.xmlText.find(limit), std::string::npos);

    SwiftParsedMessage m = InputMessage();
    c.spoil(m, over);
    m.xmlText = "earlier";
    try {
      BuildMessageXml(m);
      ADD_FAILURE() << "no exception";
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), std::string("string buffer too small (function XmlEntitiesEncode). Too long: ") +
                                 c.names + " (10001 characters).");
    }
    EXPECT_EQ(m.xmlText, "earlier");
  }
}

}  // namespace
