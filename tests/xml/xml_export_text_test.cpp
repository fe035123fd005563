/*
 * Checks the exact text GetSwiftMessageXml, GetItemXml and GetLineAttributesXml produce for one
 * message. This covers the layout and indentation of header blocks, nested sequences, fields,
 * lines and attributes, and which header values are written for rejected, empty, input and output
 * messages. It also covers how every text value is entity-encoded, how control bytes become
 * character references, and that long values are written whole. A final test parses a framed
 * document with pugixml to show that it is well formed and that Latin-1 text comes back intact.
 * Messages are built with the XmlFixtures helpers; Section cuts the block a test is about out of
 * the full text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "rules/GeneralTools.h"
#include "xml/XmlExportText.h"
#include "xml/XmlFixtures.h"

using namespace xmlfixtures;
using xmlexport::GetItemXml;
using xmlexport::GetLineAttributesXml;
using xmlexport::GetSwiftMessageXml;

namespace {

// The lines from `open` up to and including `close`.
std::string Section(const std::string& xml, const std::string& open, const std::string& close) {
  // The close tag is searched for only after the open tag. If either is missing, the marker string
  // makes the failed comparison show which section was absent.
  const auto begin = xml.find(open);
  const auto end = xml.find(close, begin);
  if (begin == std::string::npos || end == std::string::npos) return "<missing " + open + ">";
  return xml.substr(begin, end + close.size() - begin);
}

// The user header holds five tags and the trailer three. The expected output lists the user header
// values in the order 103, 113, 108, 119, 115, so the writer, not the input text, fixes the order.
SwiftParsedMessage FullMessage() {
  SwiftParsedMessage m = InputMessage(7);
  m.SetBlockText(SwiftParsedMessage::kUserHeader, "{3:{103:103v}{108:108v}{113:113v}{115:115v}{119:119v}}");
  m.SetBlockText(SwiftParsedMessage::kTrailer, "{5:{CHK:ABCDEF123456}{PDE:x}{MRF:y}}");

  m.AddItem(Field("20C", "SEME", "Sender's Reference", {{{"REF1", 0}}}));
  const std::uint32_t genl = m.AddItem(Sequence("16R", "GENL", "General Information"));
  // Data type codes map to names as in the table of
  // AttributesAreNumberedByPositionAndNamedByDataType: 0 String, 1 Numeric, 2 Integer, 3 Date, 6
  // Currency.
  m.AddChild(genl, Field("98A", "PREP", "Preparation Date", {{{"20211231", 3}}}));
  const std::uint32_t link = m.AddChild(genl, Sequence("16R", "LINK", "Linkages"));
  const std::uint32_t deep = m.AddChild(link, Sequence("16R", "DEEP", ""));
  // The second line is empty and must still be written as an empty Line element; the field sits
  // three sequences deep.
  m.AddChild(deep, Field("70E", "", "Narrative", {{{"A", 0}, {"1,5", 1}, {"42", 2}}, {}}));
  m.AddItem(Field("19A", "SETT", "Settlement Amount", {{{"EUR", 6}, {"1000,", 1}}}));
  return m;
}

// The line of a one-line field added to the message, holding one String
// attribute of any bytes.
FieldLine LineWithValue(SwiftParsedMessage& m, const std::string& value) {
  // The FieldItem is a view over the item just added, and its first line is returned for the
  // attribute tests.
  FieldDraft field;
  field.lines.emplace_back().attributes.emplace_back().value = value;
  return FieldItem(&m, m.AddItem(field)).lines().front();
}

TEST(XmlExportText, WholeMessageWithHeadersNestedSequencesAndMultiLineField) {
  // Children of a sequence are indented two blanks more than the sequence. A Field and its Line
  // share one indentation, and attributes go two blanks deeper. The basic header is cut into 1, F,
  // 01, a 12-character LT address, a 4-character session and a 6-character sequence.
  EXPECT_EQ(
      GetSwiftMessageXml(FullMessage()),
      "<SwiftMessage Type=\"MT515\" Description=\"Client Confirmation of Purchase or Sale\" Num=\"7\" >\n"
      "<BasicHeaderBlock>\n"
      "  <BlockIdentifier>1</BlockIdentifier>\n"
      "  <ApplicationIdentifier>F</ApplicationIdentifier>\n"
      "  <ServiceIdentifier>01</ServiceIdentifier>\n"
      "  <LTAddress>BANKBEBBAXXX</LTAddress>\n"
      "  <SessionNumber>2222</SessionNumber>\n"
      "  <SequenceNumber>123456</SequenceNumber>\n"
      "</BasicHeaderBlock>\n"
      "<ApplicationHeaderBlock>\n"
      "  <BlockIdentifier>2</BlockIdentifier>\n"
      "  <InputOutputIdentifier>I</InputOutputIdentifier>\n"
      "  <MessageType>515</MessageType>\n"
      "  <MessagePriority>N</MessagePriority>\n"
      "  <ReceiversAddress>BANKDEFFXXXX</ReceiversAddress>\n"
      "  <DeliveryMonitoring>2</DeliveryMonitoring>\n"
      "  <ObsolescencePeriod>020</ObsolescencePeriod>\n"
      "</ApplicationHeaderBlock>\n"
      "<UserHeaderBlock>\n"
      "  <ServiceIdentifier>103v</ServiceIdentifier>\n"
      "  <BankingPriority>113v</BankingPriority>\n"
      "  <MessageUserReference>108v</MessageUserReference>\n"
      "  <ValidationFlag>119v</ValidationFlag>\n"
      "  <AddresseeInformation>115v</AddresseeInformation>\n"
      "</UserHeaderBlock>\n"
      "<TextBlock>\n"
      "  <Field Tag=\"20C\" Qualifier=\"SEME\" ShortDesc=\"Sender&apos;s Reference\" >\n"
      "  <Line LineNumber=\"1\" >\n"
      "    <Attribute AttrNumber=\"1\" Type=\"String\" Value=\"REF1\" />\n"
      "  </Line>\n"
      "  </Field>\n"
      "  <Sequence Tag=\"16R\" Name=\"GENL\" ShortDesc=\"General Information\" >\n"
      "    <Field Tag=\"98A\" Qualifier=\"PREP\" ShortDesc=\"Preparation Date\" >\n"
      "    <Line LineNumber=\"1\" >\n"
      "      <Attribute AttrNumber=\"1\" Type=\"Date\" Value=\"20211231\" />\n"
      "    </Line>\n"
      "    </Field>\n"
      "    <Sequence Tag=\"16R\" Name=\"LINK\" ShortDesc=\"Linkages\" >\n"
      "      <Sequence Tag=\"16R\" Name=\"DEEP\" ShortDesc=\"\" >\n"
      "        <Field Tag=\"70E\" Qualifier=\"\" ShortDesc=\"Narrative\" >\n"
      "        <Line LineNumber=\"1\" >\n"
      "          <Attribute AttrNumber=\"1\" Type=\"String\" Value=\"A\" />\n"
      "          <Attribute AttrNumber=\"2\" Type=\"Numeric\" Value=\"1,5\" />\n"
      "          <Attribute AttrNumber=\"3\" Type=\"Integer\" Value=\"42\" />\n"
      "        </Line>\n"
      "        <Line LineNumber=\"2\" >\n"
      "        </Line>\n"
      "        </Field>\n"
      "      </Sequence>\n"
      "    </Sequence>\n"
      "  </Sequence>\n"
      "  <Field Tag=\"19A\" Qualifier=\"SETT\" ShortDesc=\"Settlement Amount\" >\n"
      "  <Line LineNumber=\"1\" >\n"
      "    <Attribute AttrNumber=\"1\" Type=\"Currency\" Value=\"EUR\" />\n"
      "    <Attribute AttrNumber=\"2\" Type=\"Numeric\" Value=\"1000,\" />\n"
      "  </Line>\n"
      "  </Field>\n"
      "</TextBlock>\n"
      "<TrailerBlock>\n"
      "  <CHK-Trailer>ABCDEF123456</CHK-Trailer>\n"
      "  <PDE-Trailer>x</PDE-Trailer>\n"
      "  <MRF-Trailer>y</MRF-Trailer>\n"
      "</TrailerBlock>\n"
      "</SwiftMessage>\n");
}

TEST(XmlExportText, RejectedMessageShowsHeadersAndNoErrorsOrItems) {
  SwiftParsedMessage m = InputMessage(3);
  // The error text holds < and &. Once loadError is 1, the user header, text block and trailer are
  // written empty, and the error text appears nowhere.
  m.RecordError({"{4:junk", 1, 1, "Text block <corrupt> & unreadable", "(Line 1, Message 3).", "20"});
  ASSERT_EQ(m.loadError, 1);
  const std::string xml = GetSwiftMessageXml(m);
  EXPECT_EQ(xml.substr(xml.find("<UserHeaderBlock>")),
            "<UserHeaderBlock>\n"
            "</UserHeaderBlock>\n"
            "<TextBlock>\n"
            "</TextBlock>\n"
            "<TrailerBlock>\n"
            "</TrailerBlock>\n"
            "</SwiftMessage>\n");
  EXPECT_EQ(xml.find("corrupt"), std::string::npos);
}

// Header and basic header values are written even when empty, unlike the
// user header and trailer values.
TEST(XmlExportText, MessageWithoutHeaderTextsWritesEmptyHeaderValues) {
  // A default message has no block texts at all.
  SwiftParsedMessage m;
  const std::string xml = GetSwiftMessageXml(m);
  EXPECT_EQ(Section(xml, "<BasicHeaderBlock>\n", "</UserHeaderBlock>\n"),
            "<BasicHeaderBlock>\n"
            "  <BlockIdentifier></BlockIdentifier>\n"
            "  <ApplicationIdentifier></ApplicationIdentifier>\n"
            "  <ServiceIdentifier></ServiceIdentifier>\n"
            "  <LTAddress></LTAddress>\n"
            "  <SessionNumber></SessionNumber>\n"
            "  <SequenceNumber></SequenceNumber>\n"
            "</BasicHeaderBlock>\n"
            "<ApplicationHeaderBlock>\n"
            "  <BlockIdentifier></BlockIdentifier>\n"
            "  <InputOutputIdentifier></InputOutputIdentifier>\n"
            "  <MessageType></MessageType>\n"
            "  <MessagePriority></MessagePriority>\n"
            "  <ReceiversAddress></ReceiversAddress>\n"
            "  <DeliveryMonitoring></DeliveryMonitoring>\n"
            "  <ObsolescencePeriod></ObsolescencePeriod>\n"
            "</ApplicationHeaderBlock>\n"
            "<UserHeaderBlock>\n"
            "</UserHeaderBlock>\n");
}

TEST(XmlExportText, DirectionDecidesTheApplicationHeaderValues) {
  // These values come from "O515" followed by 1200211231 (10 characters), BANKBEBBAXXX2222123456
  // (22), 211231 (6), 1201 (4) and a final N for the priority.
  const std::string outputValues =
      "  <InputTime>1200211231</InputTime>\n"
      "  <MIR>BANKBEBBAXXX2222123456</MIR>\n"
      "  <OutputDate>211231</OutputDate>\n"
      "  <OutputTime>1201</OutputTime>\n";
  // For "I515", the 12-character receiver comes first, then the priority N, the delivery
  // monitoring 2 and the obsolescence 020.
  const std::string inputValues =
      "  <ReceiversAddress>BANKDEFFXXXX</ReceiversAddress>\n"
      "  <DeliveryMonitoring>2</DeliveryMonitoring>\n"
      "  <ObsolescencePeriod>020</ObsolescencePeriod>\n";
  const std::string noInputValues =
      "  <ReceiversAddress></ReceiversAddress>\n"
      "  <DeliveryMonitoring></DeliveryMonitoring>\n"
      "  <ObsolescencePeriod></ObsolescencePeriod>\n";
  struct Case {
    const char* block;
    const char* identifier;
    const char* type;
    const char* priority;
    // The reference binds to strings declared above, which outlive the loop.
    const std::string& values;
  };
  const Case cases[] = {
      {"{2:O5151200211231BANKBEBBAXXX22221234562112311201N}", "O", "515", "N", outputValues},
      {"{2:I515BANKDEFFXXXXN2020}", "I", "515", "N", inputValues},
      // Any identifier other than exactly "O" gives the input values, also
      // when the output values could be cut from the header as well.
      {"{2:", "", "", "", noInputValues},
      {"{2:o515BANKDEFFXXXXN2020}", "o", "515", "N", inputValues},
      {"{2: 515BANKDEFFXXXXN2020}", " ", "515", "N", inputValues},
  };
  for (const Case& c : cases) {
    SwiftParsedMessage m = InputMessage();
    m.SetBlockText(SwiftParsedMessage::kApplicationHeader, c.block);
    EXPECT_EQ(Section(GetSwiftMessageXml(m), "<ApplicationHeaderBlock>\n", "</ApplicationHeaderBlock>\n"),
              "<ApplicationHeaderBlock>\n"
              "  <BlockIdentifier>2</BlockIdentifier>\n"
              "  <InputOutputIdentifier>" +
                  std::string(c.identifier) + "</InputOutputIdentifier>\n  <MessageType>" + c.type +
                  "</MessageType>\n  <MessagePriority>" + c.priority + "</MessagePriority>\n" + c.values +
                  "</ApplicationHeaderBlock>\n")
        << "identifier '" << c.identifier << "'";
  }
}

TEST(XmlExportText, AttributesAreNumberedByPositionAndNamedByDataType) {
  LineDraft line;
  // Codes 7 and -1 both come out as Undef. The attribute number written is the position counted
  // from 1, and the third argument 3 puts three blanks before each line.
  const char* names[] = {"String", "Numeric", "Integer", "Date", "DateTime", "Time", "Currency", "Undef", "Undef"};
  const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
  std::string expected;
  for (int i = 0; i < 9; ++i) {
    AttributeDraft& a = line.attributes.emplace_back();
    a.dataType = codes[i];
    a.value = "v" + std::to_string(i);
    a.number = 100 - i;  // stored numbers are not what is written
    expected += "   <Attribute AttrNumber=\"" + std::to_string(i + 1) + "\" Type=\"" + names[i] + "\" Value=\"v" +
                std::to_string(i) + "\" />\n";
  }
  SwiftParsedMessage m;
  FieldDraft field;
  field.lines = {line, LineDraft{}};
  const FieldItem added(&m, m.AddItem(field));
  EXPECT_EQ(GetLineAttributesXml(added.lines()[0], 3), expected);
  // A line without attributes gives empty text, not an empty element.
  EXPECT_EQ(GetLineAttributesXml(added.lines()[1], 3), "");
}

TEST(XmlExportText, ItemIndentationFollowsDepthFromAnyStart) {
  SwiftParsedMessage m;
  const MessageItem outer = m.Item(m.AddItem(Sequence("16R", "A", "")));
  const std::uint32_t inner = m.AddChild(outer.index(), Sequence("16R", "B", ""));
  m.AddChild(inner, Field("35B", "", "", {{{"X", 0}}}));
  const std::string expected =
      "<Sequence Tag=\"16R\" Name=\"A\" ShortDesc=\"\" >\n"
      "  <Sequence Tag=\"16R\" Name=\"B\" ShortDesc=\"\" >\n"
      "    <Field Tag=\"35B\" Qualifier=\"\" ShortDesc=\"\" >\n"
      "    <Line LineNumber=\"1\" >\n"
      "      <Attribute AttrNumber=\"1\" Type=\"String\" Value=\"X\" />\n"
      "    </Line>\n"
      "    </Field>\n"
      "  </Sequence>\n"
      "</Sequence>\n";
  EXPECT_EQ(GetItemXml(outer, 0), expected);
  // A start of -4 gives the same text as a start of 0.
  EXPECT_EQ(GetItemXml(outer, -4), expected);
  // Five blanks more in front of every line.
  std::string shifted;
  for (std::size_t start = 0; start < expected.size();) {
    // Each pass copies one line with its '\n'; the expected text ends in '\n', so find never
    // returns npos here.
    const auto end = expected.find('\n', start) + 1;
    shifted += "     " + expected.substr(start, end - start);
    start = end;
  }
  EXPECT_EQ(GetItemXml(outer, 5), shifted);
}

TEST(XmlExportText, EveryTextValueIsEntityEncoded) {
  SwiftParsedMessage m = InputMessage();
  // Every text value holds some of the five XML characters, including the header and trailer
  // values.
  m.messageType = "MT<5>";
  m.description = "Buy & \"Sell\"";
  // The LT address is the whole rest of this short basic header.
  m.SetBlockTexts("{1:F01<&>", kInputApplicationHeader, "{3:{108:a'b}}", "", "{5:{CHK:1<2}}");
  const std::uint32_t seq = m.AddItem(Sequence("16&R", "GE\"NL", "x<y"));
  m.AddChild(seq, Field("7<0", "Q&'", "d>", {{{"\"'&<>", 0}}}));
  const std::string xml = GetSwiftMessageXml(m);
  // The apostrophe is encoded as &apos; even in element text, where XML would allow it literally.
  EXPECT_EQ(xml.substr(0, xml.find('\n')),
            "<SwiftMessage Type=\"MT&lt;5&gt;\" Description=\"Buy &amp; &quot;Sell&quot;\" Num=\"1\" >");
  EXPECT_NE(xml.find("\n  <LTAddress>&lt;&amp;&gt;</LTAddress>\n"), std::string::npos);
  EXPECT_NE(xml.find("\n  <MessageUserReference>a&apos;b</MessageUserReference>\n"), std::string::npos);
  EXPECT_NE(xml.find("\n  <CHK-Trailer>1&lt;2</CHK-Trailer>\n"), std::string::npos);
  EXPECT_EQ(Section(xml, "<TextBlock>\n", "</TextBlock>\n"),
            "<TextBlock>\n"
            "  <Sequence Tag=\"16&amp;R\" Name=\"GE&quot;NL\" ShortDesc=\"x&lt;y\" >\n"
            "    <Field Tag=\"7&lt;0\" Qualifier=\"Q&amp;&apos;\" ShortDesc=\"d&gt;\" >\n"
            "    <Line LineNumber=\"1\" >\n"
            "      <Attribute AttrNumber=\"1\" Type=\"String\" Value=\"&quot;&apos;&amp;&lt;&gt;\" />\n"
            "    </Line>\n"
            "    </Field>\n"
            "  </Sequence>\n"
            "</TextBlock>\n");
}

// Tab, line feed and carriage return as references, so that readers keep
// them; the other control bytes, which XML cannot hold, as the reference of
// their control picture (U+2400 + byte).
TEST(XmlExportText, ControlBytesAreWrittenAsCharacterReferences) {
  // The NUL byte needs std::string("\0", 1), since a plain literal would end before it.
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {std::string("\0", 1), "&#x2400;"},
      {"\x01", "&#x2401;"},
      {"\x08\x0B\x0C\x0E", "&#x2408;&#x240B;&#x240C;&#x240E;"},
      {"a\x1Fz", "a&#x241F;z"},
      {"\t\n\r", "&#x9;&#xA;&#xD;"},
      {"\x1B<\x7F\x80 ", "&#x241B;&lt;\x7F\x80 "},
  };
  for (const auto& c : cases) {
    SwiftParsedMessage m;
    EXPECT_EQ(GetLineAttributesXml(LineWithValue(m, c.value), 0),
              "<Attribute AttrNumber=\"1\" Type=\"String\" Value=\"" + c.expected + "\" />\n")
        << c.expected;
  }
}

// Every byte from the blank on is encoded as the shared encoder does it:
// the five XML characters become entities, every other byte (0x7F and
// Latin-1 included) is written as it stands (control bytes: see
// ControlBytesAreWrittenAsCharacterReferences).
TEST(XmlExportText, EncodingMatchesTheSharedEncoder) {
  // Builds the bytes from `from` to `to`, both included.
  auto bytes = [](int from, int to) {
    std::string run;
    for (int byte = from; byte <= to; ++byte) run += static_cast<char>(byte);
    return run;
  };
  const std::string all = bytes(0x20, 0xFF);
  // 0x22, 0x26, 0x27, 0x3C and 0x3E are the only bytes replaced.
  const std::string expected = bytes(0x20, 0x21) + "&quot;" + bytes(0x23, 0x25) + "&amp;" + "&apos;" +
                               bytes(0x28, 0x3B) + "&lt;" + "=" + "&gt;" + bytes(0x3F, 0xFF);
  // 224 bytes from 0x20 to 0xFF, minus the 5 replaced, plus 6 + 5 + 6 + 4 + 4 bytes of entities
  // gives 244.
  ASSERT_EQ(expected.size(), 224u - 5 + 6 + 5 + 6 + 4 + 4);
  SwiftParsedMessage m;
  EXPECT_EQ(GetLineAttributesXml(LineWithValue(m, all), 0),
            "<Attribute AttrNumber=\"1\" Type=\"String\" Value=\"" + expected + "\" />\n");
  // The shared encoder must produce the same text for the same input.
  EXPECT_EQ(generaltools::XmlEntitiesEncode(all), expected);
}

// Values longer than the shared encoder's limit are still written whole.
TEST(XmlExportText, LongValuesAreEncodedWhole) {
  // The special characters sit at 9999, 10000 and 25000, on both sides of and well past 10,000
  // bytes.
  std::string value(25001, 'a');
  value[9999] = '&';
  value[10000] = '<';
  value[25000] = '>';
  SwiftParsedMessage m;
  const FieldLine line = LineWithValue(m, value);
  std::string encoded = value;
  // The replacements run from the back, so the earlier positions stay valid while the string
  // grows.
  encoded.replace(25000, 1, "&gt;");
  encoded.replace(10000, 1, "&lt;");
  encoded.replace(9999, 1, "&amp;");
  EXPECT_EQ(GetLineAttributesXml(line, 0), "<Attribute AttrNumber=\"1\" Type=\"String\" Value=\"" + encoded + "\" />\n");
}

// A reader that honours the declared encoding gets back exactly the
// message's Latin-1 texts, whatever characters they hold.
TEST(XmlExportText, DocumentIsWellFormedAndLatin1RoundTrips) {
  SwiftParsedMessage m = FullMessage();
  m.description = "W\xE4hrung & <Z\xFCrich>";
  m.AddItem(Field("70E", "ADTX", "\"quoted\" 'text'", {{{"Stra\xDF" "e & Co <AG>", 0}}}));
  // The document carries the same declaration as an export file, so pugixml reads the bytes as
  // ISO-8859-1.
  const std::string document = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<XMLSwiftExport>\n") +
                               GetSwiftMessageXml(m) + "</XMLSwiftExport>\n";
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(document.data(), document.size());
  ASSERT_TRUE(result) << result.description() << " at " << result.offset;
  const pugi::xml_node message = doc.child("XMLSwiftExport").child("SwiftMessage");
  // pugixml hands texts out in UTF-8.
  EXPECT_STREQ(message.attribute("Description").value(), "W\xC3\xA4hrung & <Z\xC3\xBCrich>");
  const pugi::xml_node added = message.child("TextBlock").last_child();
  EXPECT_STREQ(added.attribute("ShortDesc").value(), "\"quoted\" 'text'");
  EXPECT_STREQ(added.child("Line").child("Attribute").attribute("Value").value(), "Stra\xC3\x9F" "e & Co <AG>");
  // The TextBlock has four children: the three top-level items of FullMessage and the field added
  // here.
  EXPECT_EQ(std::distance(message.child("TextBlock").children().begin(), message.child("TextBlock").children().end()),
            4);
}

}  // namespace
