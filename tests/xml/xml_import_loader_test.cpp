// The loader of message and import documents: hand-written documents in the
// writer's line layout, read back value by value, and the inputs it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "model/HeaderValues.h"
#include "xml/XmlImportLoader.h"
#include "xml/XmlLoadHeaders.h"

namespace {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n";

const std::string kEmptyHeaders =
    "<basicHeader appIdentif=\"\" blkIdentif=\"\" ltIdentif=\"\" seqNum=\"\" serviceIdentif=\"\" sessionNum=\"\" />\n"
    "<applHeader blkIdentif=\"\" delivMonitoring=\"\" inOutIdentif=\"\" inpTime=\"\" msgPrio=\"\" msgType=\"\" "
    "mir=\"\" obsPeriod=\"\" outpDate=\"\" outpTime=\"\" receiversAddr=\"\" />\n"
    "<userHeader tag103=\"\" tag108=\"\" tag113=\"\" tag115=\"\" tag119=\"\" />\n"
    "<trailer chk=\"\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" tng=\"\" />\n";

// A message document: an output MT540 with a sequence in a sequence, a field
// of two lines and values that need every escape.
const std::string kMessageDocument =
    kHead +
    "<msg type=\"MT540\" descr=\"Receive Free\" matchKey=\"REF&amp;1|540\" loadErr=\"2\" "
    "errText=\"T14: &quot;x&quot; &apos;y&apos; &lt;z&gt;\" >\n"
    "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKBEBBAXXX\" seqNum=\"654321\" "
    "serviceIdentif=\"01\" sessionNum=\"2222\" />\n"
    "<applHeader blkIdentif=\"2\" delivMonitoring=\"\" inOutIdentif=\"O\" inpTime=\"1200010103\" msgPrio=\"N\" "
    "msgType=\"540\" mir=\"BANKDEFFXXXX3333123456\" obsPeriod=\"\" outpDate=\"010103\" outpTime=\"1201\" "
    "receiversAddr=\"\" />\n"
    "<userHeader tag103=\"\" tag108=\"MUR&amp;1\" tag113=\"\" tag115=\"\" tag119=\"STP\" />\n"
    "<trailer chk=\"ABCDEF123456\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" tng=\"\" />\n"
    "<msgItem fld=\"0\" name=\"GENL\" desc=\"General Information\" tag=\"16R\" tagNo=\"1\" seqlevel=\"1\" >\n"
    "<msgItem fld=\"1\" tag=\"20C\" qlf=\"SEME\" desc=\"Sender&apos;s Reference\" tagno=\"2\" level=\"1\" fln=\"2\">\n"
    "<line value=\":SEME//REF&amp;&lt;1&gt;\" seqn=\"1\">\n"
    "  <attr value=\"SEME\" desc=\"Qualifier\" type=\"String\" num=\"1\" msgLn=\"2\" />\n"
    "  <attr value=\"REF&amp;&lt;1&gt;\" desc=\"Reference\" type=\"String\" num=\"3\" msgLn=\"2\" />\n"
    "</line>\n"
    "</msgItem>\n"
    "<msgItem fld=\"0\" name=\"LINK\" desc=\"Linkages\" tag=\"16R\" tagNo=\"5\" seqlevel=\"2\" >\n"
    "<msgItem fld=\"1\" tag=\"20C\" qlf=\"RELA\" desc=\"Related Reference\" tagno=\"6\" level=\"2\" fln=\"5\">\n"
    "<line value=\":RELA//NONREF\" seqn=\"1\">\n"
    "  <attr value=\"RELA\" desc=\"Qualifier\" type=\"String\" num=\"1\" msgLn=\"5\" />\n"
    "</line>\n"
    "</msgItem>\n"
    "</msgItem>\n"
    "</msgItem>\n"
    "<msgItem fld=\"1\" tag=\"35B\" qlf=\"\" desc=\"Financial Instrument\" tagno=\"20\" level=\"0\" fln=\"9\">\n"
    "<line value=\"ISIN US0378331005\" seqn=\"1\">\n"
    "  <attr value=\"US0378331005\" desc=\"ISIN\" type=\"Undef\" num=\"2\" msgLn=\"9\" />\n"
    "</line>\n"
    "<line value=\"APPLE INC\" seqn=\"2\">\n"
    "  <attr value=\"APPLE INC\" desc=\"Description\" type=\"String\" num=\"4\" msgLn=\"9\" />\n"
    "  <attr value=\"1000,\" desc=\"Quantity\" type=\"Numeric\" num=\"5\" msgLn=\"9\" />\n"
    "  <attr value=\"20260101\" desc=\"Date\" type=\"Date\" num=\"6\" msgLn=\"9\" />\n"
    "</line>\n"
    "</msgItem>\n"
    "</msg>\n"
    "</PMML>\n";

// An import document of two messages (counts as written, not as found): an
// input MT103 whose field carries lvl beside level and whose sequence spells
// tagno, and a rejected message without items.
const std::string kImportDocument =
    kHead +
    "<import msgCount=\"3\" errCount=\"1\" status=\"5\" timeStamp=\"14.12.2026 05:20:46\" "
    "fileName=\"C:\\in\\pay&amp;sec.fin\" importId=\"1765689646123412345\" >\n"
    "<msg type=\"MT103\" descr=\"Single Customer Credit Transfer\" matchKey=\"\" loadErr=\"0\" errText=\"\" >\n"
    "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKDEFFXXXX\" seqNum=\"000001\" "
    "serviceIdentif=\"01\" sessionNum=\"0001\" />\n"
    "<applHeader blkIdentif=\"2\" delivMonitoring=\"3\" inOutIdentif=\"I\" inpTime=\"\" msgPrio=\"N\" "
    "msgType=\"103\" mir=\"\" obsPeriod=\"003\" outpDate=\"\" outpTime=\"\" receiversAddr=\"BANKBEBBXXXX\" />\n"
    "<userHeader tag103=\"\" tag108=\"\" tag113=\"\" tag115=\"\" tag119=\"\" />\n"
    "<trailer chk=\"\" dlm=\"\" mac=\"\" mrf=\"\" pac=\"\" pde=\"\" pdm=\"\" sys=\"\" tng=\"\" />\n"
    "<msgItem fld=\"1\" tag=\"20\" qlf=\"\" desc=\"Sender&apos;s Reference\" lvl=\"7\" tagno=\"1\" level=\"0\" "
    "fln=\"1\">\n"
    "<line value=\"PAY-1\" seqn=\"1\">\n"
    "  <attr value=\"PAY-1\" desc=\"Reference\" type=\"String\" num=\"1\" msgLn=\"1\" />\n"
    "</line>\n"
    "</msgItem>\n"
    "<msgItem fld=\"0\" name=\"A\" desc=\"Statement\" tag=\"61\" tagno=\"8\" seqlevel=\"1\" >\n"
    "<msgItem fld=\"1\" tag=\"61\" qlf=\"\" desc=\"Statement Line\" lvl=\"1\" tagno=\"9\" level=\"1\" fln=\"4\">\n"
    "<line value=\"2601010101C100,NTRFNONREF\" seqn=\"1\">\n"
    "</line>\n"
    "</msgItem>\n"
    "</msgItem>\n"
    "</msg>\n"
    "<msg type=\"MT999\" descr=\"\" matchKey=\"\" loadErr=\"1\" errText=\"Message type not supported\" >\n" +
    kEmptyHeaders +
    "</msg>\n"
    "</import>\n"
    "</PMML>\n";

// The tree as text, one item, line or attribute a line.
void Dump(const ItemRange& items, int indent, std::string& out) {
  // Walks the items depth first; each nesting step adds two blanks, so a sequence's children, a
  // field's lines and a line's attributes stand two, two and four blanks deeper than their parent.
  for (const MessageItem& item : items) {
    out += std::string(indent, ' ');
    // An item that AsSequence does not give as a sequence is read as a field in the else branch.
    if (const auto sequence = item.AsSequence()) {
      // Writes the sequence's name, tag, tagNo, level and short description, as in "seq GENL
      // tag=16R tagNo=1 level=1 [General Information]".
      out += "seq " + std::string(sequence->name()) + " tag=" + std::string(item.tag()) +
             " tagNo=" + std::string(item.tagNo()) + " level=" + std::to_string(item.level()) + " [" +
             item.shortDescription().str() + "]\n";
      // The recursion is what puts a nested sequence such as LINK at indent 2 under GENL in the
      // expected tree.
      Dump(sequence->children(), indent + 2, out);
    } else {
      const FieldItem field = *item.AsField();
      // The qualifier follows the colon even when it is empty, which is why a field without one
      // prints as "35B:" with nothing after it.
      out += "field " + std::string(item.tag()) + ":" + std::string(field.qualifier()) +
             " tagNo=" + std::string(item.tagNo()) + " level=" + std::to_string(item.level()) +
             " fln=" + std::to_string(field.fieldLine()) + " [" + item.shortDescription().str() + "]\n";
      // Lines and attributes print in the order the tree holds them, so the expected text also
      // checks that order.
      for (const FieldLine& line : field.lines()) {
        out += std::string(indent + 2, ' ') + "line " + std::to_string(line.lineNumber()) + " " +
               std::string(line.value()) + "\n";
        for (const LineAttribute& a : line.attributes()) {
          // The data type is printed as its number, so a wrong type code and a wrong mapping from
          // the type name both show up as a different digit.
          out += std::string(indent + 4, ' ') + "attr " + std::to_string(a.number()) + " type " +
                 std::to_string(a.dataType()) + " msgLn=" + std::to_string(a.messageLine()) + " " +
                 std::string(a.value()) + " [" + a.description().str() + "]\n";
        }
      }
    }
  }
}

// Gives the item tree of a loaded message as one string, so a whole tree can be compared against a
// single literal.
std::string Tree(const SwiftParsedMessage& message) {
  std::string out;
  Dump(message.items(), 0, out);
  return out;
}

// LoadImportXml reads from a stream, unlike LoadMessageXml, which is given the text itself in
// these tests, so the text is wrapped in a string stream first.
SwiftImport LoadImportText(const std::string& text) {
  std::istringstream in(text);
  return LoadImportXml(in);
}

// Loads the message document and checks each scalar value, each header value and the item tree
// against what the document spells.
TEST(XmlImportLoader, MessageDocumentGivesEveryValueBack) {
  const SwiftParsedMessage m = LoadMessageXml(kMessageDocument);
  EXPECT_EQ(m.messageType, "MT540");
  EXPECT_EQ(m.description, "Receive Free");
  // The entity in matchKey is decoded, so "REF&amp;1|540" reads back as "REF&1|540".
  EXPECT_EQ(m.matchKey, "REF&1|540");
  EXPECT_EQ(m.loadError, 2);
  // The errText value uses all five predefined entities, and each is turned back into its
  // character.
  EXPECT_EQ(m.errorText, "T14: \"x\" 'y' <z>");
  // A message loaded on its own belongs to no import, so its import id stays empty, while it still
  // gets a message id of its own.
  EXPECT_TRUE(m.importId.empty());
  EXPECT_FALSE(m.messageId.empty());
  EXPECT_EQ(m.number, 0);
  // The block text checked here is empty, although the message has items.
  EXPECT_TRUE(m.TextBlockText().empty());

  // The header records are compared field by field, each against the attribute of the same meaning
  // in the document.
  const BasicHeaderRecord b = m.BasicHeader();
  EXPECT_EQ(b.blockIdentifier, "1");
  EXPECT_EQ(b.applicationIdentifier, "F");
  EXPECT_EQ(b.serviceIdentifier, "01");
  EXPECT_EQ(b.ltAddress, "BANKBEBBAXXX");
  EXPECT_EQ(b.sessionNumber, "2222");
  EXPECT_EQ(b.sequenceNumber, "654321");
  const ApplicationHeaderRecord a = m.ApplicationHeader();
  EXPECT_EQ(a.blockIdentifier, "2");
  EXPECT_EQ(a.inputOutputIdentifier, "O");
  EXPECT_EQ(a.messageType, "540");
  EXPECT_EQ(a.inputTime, "1200010103");
  EXPECT_EQ(a.mir, "BANKDEFFXXXX3333123456");
  EXPECT_EQ(a.outputDate, "010103");
  EXPECT_EQ(a.outputTime, "1201");
  EXPECT_EQ(a.messagePriority, "N");
  // Attributes written as empty strings read back as empty strings.
  EXPECT_EQ(a.receiversAddress, "");
  EXPECT_EQ(a.deliveryMonitoring, "");
  EXPECT_EQ(a.obsolescencePeriod, "");
  // The block text the values are cut from is the one the writer's source had.
  EXPECT_EQ(m.ApplicationHeaderText(), "{2:O5401200010103BANKDEFFXXXX33331234560101031201N}");
  // Only the tag108 and tag119 attributes are filled, and they read back as the message user
  // reference and the validation flag; the &amp; in tag108 is decoded.
  const UserHeaderRecord u = m.UserHeader();
  EXPECT_EQ(u.messageUserReference, "MUR&1");
  EXPECT_EQ(u.validationFlag, "STP");
  EXPECT_EQ(u.serviceIdentifier, "");
  EXPECT_EQ(m.Trailer().chk, "ABCDEF123456");
  // In the tree below, LINK, opened inside GENL, prints at indent 2 and 35B, which follows GENL's
  // end tag, at indent 0; a sequence takes its level from seqlevel, a field its level from level
  // and its fln from fln.
  EXPECT_EQ(m.Trailer().mac, "");

  // Data type codes: String 0, Numeric 1, Date 3, Undef 7.
  EXPECT_EQ(Tree(m),
            "seq GENL tag=16R tagNo=1 level=1 [General Information]\n"
            "  field 20C:SEME tagNo=2 level=1 fln=2 [Sender's Reference]\n"
            "    line 1 :SEME//REF&<1>\n"
            "      attr 1 type 0 msgLn=2 SEME [Qualifier]\n"
            "      attr 3 type 0 msgLn=2 REF&<1> [Reference]\n"
            "  seq LINK tag=16R tagNo=5 level=2 [Linkages]\n"
            "    field 20C:RELA tagNo=6 level=2 fln=5 [Related Reference]\n"
            "      line 1 :RELA//NONREF\n"
            "        attr 1 type 0 msgLn=5 RELA [Qualifier]\n"
            "field 35B: tagNo=20 level=0 fln=9 [Financial Instrument]\n"
            "  line 1 ISIN US0378331005\n"
            "    attr 2 type 7 msgLn=9 US0378331005 [ISIN]\n"
            "  line 2 APPLE INC\n"
            "    attr 4 type 0 msgLn=9 APPLE INC [Description]\n"
            "    attr 5 type 1 msgLn=9 1000, [Quantity]\n"
            "    attr 6 type 3 msgLn=9 20260101 [Date]\n");
}

// Loads the import document and checks the import's values, both messages, and that each message
// carries the import's id.
TEST(XmlImportLoader, ImportDocumentGivesImportAndMessagesBack) {
  const SwiftImport import = LoadImportText(kImportDocument);
  EXPECT_EQ(import.importId, "1765689646123412345");
  // The document says three messages but holds two msg elements; messageCount is the attribute's
  // value, not a count of what was found.
  EXPECT_EQ(import.messageCount, 3);
  EXPECT_EQ(import.errorCount, 1);
  EXPECT_EQ(import.status, 5);
  EXPECT_EQ(import.timeStamp, "14.12.2026 05:20:46");
  // The backslashes in the file name are kept as written and &amp; becomes "&".
  EXPECT_EQ(import.fileName, "C:\\in\\pay&sec.fin");
  ASSERT_EQ(import.messages.size(), 2u);

  const SwiftParsedMessage& first = import.messages[0];
  // Each message takes the id of the import it was read from.
  EXPECT_EQ(first.importId, "1765689646123412345");
  EXPECT_EQ(first.messageType, "MT103");
  EXPECT_EQ(first.description, "Single Customer Credit Transfer");
  const ApplicationHeaderRecord a = first.ApplicationHeader();
  EXPECT_EQ(a.inputOutputIdentifier, "I");
  EXPECT_EQ(a.receiversAddress, "BANKBEBBXXXX");
  EXPECT_EQ(a.messagePriority, "N");
  EXPECT_EQ(a.deliveryMonitoring, "3");
  EXPECT_EQ(a.obsolescencePeriod, "003");
  EXPECT_EQ(a.mir, "");
  // The basic header block is composed from the attributes in the order appIdentif,
  // serviceIdentif, ltIdentif, sessionNum, seqNum: F, 01, BANKDEFFXXXX, 0001, 000001.
  EXPECT_EQ(first.BasicHeaderText(), "{1:F01BANKDEFFXXXX0001000001}");
  // lvl is not read; the sequence's tag number is spelled tagno here.
  EXPECT_EQ(Tree(first),
            "field 20: tagNo=1 level=0 fln=1 [Sender's Reference]\n"
            "  line 1 PAY-1\n"
            "    attr 1 type 0 msgLn=1 PAY-1 [Reference]\n"
            "seq A tag=61 tagNo=8 level=1 [Statement]\n"
            "  field 61: tagNo=9 level=1 fln=4 [Statement Line]\n"
            "    line 1 2601010101C100,NTRFNONREF\n");

  // The rejected message keeps its load error and text, and with no msgItem elements it has no
  // items.
  const SwiftParsedMessage& second = import.messages[1];
  EXPECT_EQ(second.importId, "1765689646123412345");
  EXPECT_EQ(second.loadError, 1);
  EXPECT_EQ(second.errorText, "Message type not supported");
  EXPECT_TRUE(second.items().empty());
  // All-empty header values are no block at all.
  EXPECT_TRUE(second.BasicHeaderText().empty());
  // The trailer is empty in the same way, since every one of its attributes is empty.
  EXPECT_TRUE(second.TrailerText().empty());
  // Messages of one import each get their own id.
  EXPECT_NE(first.messageId, second.messageId);
}

// Each load makes new message ids, while an import's id comes from the document's importId.
TEST(XmlImportLoader, TwoLoadsGiveFreshIds) {
  const SwiftParsedMessage a = LoadMessageXml(kMessageDocument);
  const SwiftParsedMessage b = LoadMessageXml(kMessageDocument);
  EXPECT_NE(a.messageId, b.messageId);
  const SwiftImport x = LoadImportText(kImportDocument);
  const SwiftImport y = LoadImportText(kImportDocument);
  EXPECT_NE(x.messages[0].messageId, y.messages[0].messageId);
  EXPECT_EQ(x.importId, y.importId);  // the import keeps its stored id
}

// An import element with no msg elements still loads, and its counts and file name come from its
// attributes.
TEST(XmlImportLoader, ImportWithoutMessagesKeepsItsCounts) {
  const SwiftImport import =
      LoadImportText(kHead + "<import msgCount=\"4\" errCount=\"2\" status=\"2\" timeStamp=\"\" fileName=\"a.fin\" "
                             "importId=\"77\" >\n</import>\n</PMML>\n");
  EXPECT_TRUE(import.messages.empty());
  EXPECT_EQ(import.messageCount, 4);
  EXPECT_EQ(import.errorCount, 2);
  EXPECT_EQ(import.fileName, "a.fin");
}

TEST(XmlImportLoader, MissingAttributesAndElementsReadAsEmpty) {
  // Attribute names in any case; nothing but the elements that hold items.
  const SwiftImport import = LoadImportText(
      kHead +
      "<import MSGCOUNT=\"1\">\n"
      "<msg TYPE=\"MT199\">\n"
      "<msgItem FLD=\"1\" TAG=\"79\"><line><attr VALUE=\"x\"/></line></msgItem>\n"
      "<msgItem><msgItem fld=\"1\"/></msgItem>\n"
      "</msg>\n"
      "</import>\n"
      "</PMML>\n");
  // MSGCOUNT in upper case is read as msgCount.
  EXPECT_EQ(import.messageCount, 1);
  // A missing status reads as 0.
  EXPECT_EQ(import.status, 0);
  EXPECT_FALSE(import.importId.empty());  // a fresh id where the document has none
  ASSERT_EQ(import.messages.size(), 1u);
  const SwiftParsedMessage& m = import.messages[0];
  EXPECT_EQ(m.messageType, "MT199");
  EXPECT_EQ(m.loadError, 0);
  // With no header elements, the header block texts are empty.
  EXPECT_TRUE(m.BasicHeaderText().empty());
  EXPECT_EQ(Tree(m),
            "field 79: tagNo= level=0 fln=0 []\n"
            "  line 1 \n"
            "    attr 0 type 7 msgLn=0 x []\n"
            "seq  tag= tagNo= level=0 []\n"
            "  field : tagNo= level=0 fln=0 []\n");
}

// The cut finds messages by their markup alone: no line breaks, a start tag
// over several lines, "<msg" and "</msg>" inside a comment, a CDATA section
// and an attribute value, single quotes, a byte order mark.
TEST(XmlImportLoader, MessagesAreCutByMarkupNotByLines) {
  // Between the byte order mark and the end lie just two msg elements: the one whose start tag
  // holds type='MT1' and spans three lines, and the empty-element form for MT2.
  const std::string document =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE PMML [<!ENTITY e \"<msg>\">]><PMML><!-- <msg> --><import "
      "msgCount='2'><msg\n  type='MT1'\n  errText=\"a &lt;/msg&gt; b\"><!-- </msg> --><![CDATA[</msg>]]>"
      "<msgItem fld='1' tag='20'><line value='&lt;msg&gt;'/></msgItem></msg><?pi </msg>?><msg type=\"MT2\"/>"
      "</import></PMML>";
  const SwiftImport import = LoadImportText(document);
  // Two messages are expected: the first msg element and the empty MT2 element; none of the other
  // places where "<msg" or "</msg>" appears counts.
  ASSERT_EQ(import.messages.size(), 2u);
  EXPECT_EQ(import.messages[0].messageType, "MT1");
  // The escaped end tag inside errText reads back as plain text and does not end the message
  // early.
  EXPECT_EQ(import.messages[0].errorText, "a </msg> b");
  // The CDATA section and the comment add no item; the line's value decodes to "<msg>", and with
  // no attr children the line prints alone.
  EXPECT_EQ(Tree(import.messages[0]), "field 20: tagNo= level=0 fln=0 []\n  line 1 <msg>\n");
  EXPECT_EQ(import.messages[1].messageType, "MT2");
}

// Values keep their line ends and blanks as written.
TEST(XmlImportLoader, ValuesKeepLineEndsAndBlanks) {
  // The expected text keeps the CR LF pair, the tab and the two trailing blanks; the XML
  // attribute-value normalization would have turned each of these into a blank.
  const SwiftParsedMessage m = LoadMessageXml(kHead + "<msg errText=\"one\r\ntwo\tthree  \">\n</msg>\n</PMML>\n");
  EXPECT_EQ(m.errorText, "one\r\ntwo\tthree  ");
}

// Many messages, read across the reader's pieces: all arrive in order, and an
// error deep in the document names its line and message.
TEST(XmlImportLoader, LargeDocumentIsReadWhole) {
  constexpr int kMessages = 6000;  // about 2 MB
  std::string document = kHead + "<import msgCount=\"6000\" >\n";  // lines 1-3
  // Each message holds one field with one line, whose seqn value comes from the caller, so a
  // single message in the run can carry a value that is not a number.
  auto message = [](int n, const std::string& seqn) {
    return "<msg type=\"MT" + std::to_string(n) + "\" >\n" + kEmptyHeaders +
           "<msgItem fld=\"1\" tag=\"20\" qlf=\"\" desc=\"Reference\" tagno=\"1\" level=\"0\" fln=\"1\">\n"
           "<line value=\"" + std::string(200, 'x') + "\" seqn=\"" + seqn + "\">\n"
           "</line>\n</msgItem>\n</msg>\n";  // 10 lines
  };
  // Message n has type MTn, so a message's index in the result tells whether the order was kept.
  for (int n = 1; n <= kMessages; ++n) document += message(n, "1");
  const SwiftImport import = LoadImportText(document + "</import>\n</PMML>\n");
  ASSERT_EQ(import.messages.size(), static_cast<std::size_t>(kMessages));
  // The types are numbered from 1, so index 4321 must hold MT4322.
  EXPECT_EQ(import.messages[4321].messageType, "MT4322");
  // The last message's 200-character line value must arrive whole, not cut at a piece boundary.
  EXPECT_EQ(import.messages.back().items().front().AsField()->lines().front().value(), std::string(200, 'x'));

  std::string bad = kHead + "<import>\n";
  for (int n = 1; n <= kMessages; ++n) bad += message(n, n == 5000 ? "1x" : "1");
  bad += "</import>\n</PMML>\n";
  try {
    // The expected line works out to 3 + 49990 + 7 = 50000, and the error also names the message
    // by its position, 5000.
    LoadImportText(bad);
    // FAIL ends the test here when no exception is thrown.
    FAIL() << "no error";
  } catch (const SException& e) {
    // Message 5000 starts on line 3 + 4999 * 10 + 1; its line element is its 7th line.
    EXPECT_EQ(e.Message(), "Cannot load the XML document: line " + std::to_string(3 + 4999 * 10 + 7) +
                               ", message 5000: the attribute seqn=\"1x\" of the element <line> is not a number.");
  }
}

TEST(XmlImportLoader, FileIsLoaded) {
  // Writes the import document to a file in a test folder and loads it by its path.
  const std::string path = testenv::MakeFolder("load") + "/import.xml";
  testenv::WriteFile(path, kImportDocument);
  EXPECT_EQ(LoadImportXmlFile(path).messages.size(), 2u);
  try {
    // A path with no file behind it is refused, and the error message names that path.
    LoadImportXmlFile(path + ".missing");
    FAIL() << "no error";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot load the XML document: the file " + path + ".missing cannot be opened.");
  }
}

// One refused input: which loader reads it, the text, and the expected reason.
struct BadInput {
  // Used by the name generator at the end of the instantiation as the generated test's name, so
  // each must be unique and made of letters and digits only.
  const char* name;
  bool import;  // LoadImportXml, else LoadMessageXml
  std::string document;
  std::string error;  // after "Cannot load the XML document: "
};

// Wraps its argument in an MT103 msg start tag line and a </msg> line, so Msg("") is two lines and
// Msg(kEmptyHeaders) is six.
std::string Msg(const std::string& inner) { return "<msg type=\"MT103\" >\n" + inner + "</msg>\n"; }
std::string InImport(const std::string& inner) { return kHead + "<import>\n" + inner + "</import>\n</PMML>\n"; }

// Nests depth msgItem elements with fld="0", all on one line, so Nested(101) is one level past the
// 100 that NestedTooDeep expects to be refused.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<msgItem fld=\"0\">";
  for (int i = 0; i < depth; ++i) text += "</msgItem>";
  return text + "\n";
}

class XmlImportLoaderBadInput : public testing::TestWithParam<BadInput> {};

// Each case must be refused with exactly its reason, prefixed by the common text.
TEST_P(XmlImportLoaderBadInput, IsRefusedWithItsReason) {
  const BadInput& bad = GetParam();
  try {
    if (bad.import) {
      LoadImportText(bad.document);
    } else {
      LoadMessageXml(bad.document);
    }
    FAIL() << "no error";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot load the XML document: " + bad.error);
  }
  // Only message cases go on, because only they can be given to MessageXmlLoader.
  if (bad.import) return;
  try {
    // The loader of many must refuse each message case with the same text that LoadMessageXml
    // gives.
    MessageXmlLoader().Load(bad.document);
    FAIL() << "no error from the loader of many";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot load the XML document: " + bad.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlImportLoaderBadInput,
    testing::Values(
        BadInput{"Empty", true, "", "line 1: the document holds no element: not an XML document."},
        BadInput{"EmptyMessage", false, "", "line 1: the document holds no element: not an XML document."},
        BadInput{"PlainText", true, "MT103 from a file\n",
                 "line 1: text before the root element: not an XML document."},
        BadInput{"PlainTextMessage", false, "MT103 from a file\n",
                 "line 1: text before the root element: not an XML document."},
        BadInput{"TextBesideRootMessage", false, "MT103\n<PMML/>", "line 1: text before the root element: not an XML document."},
        BadInput{"OtherRoot", true, "<?xml version=\"1.0\"?>\n<XMLSwiftExport>\n</XMLSwiftExport>\n",
                 "line 2: the root element is <XMLSwiftExport>, not <PMML>."},
        BadInput{"OtherRootMessage", false, "<XMLSwiftExport/>", "line 1: the root element is <XMLSwiftExport>, not <PMML>."},
        BadInput{"NoImport", true, kHead + Msg("") + "</PMML>\n", "the PMML element holds no import element."},
        BadInput{"NoMsg", false, kHead + "<import>\n</import>\n</PMML>\n",
                 "the PMML element holds no msg element."},
        BadInput{"EndsInsideMessage", true, kHead + "<import>\n<msg type=\"MT103\" >\n" + kEmptyHeaders,
                 "the document ends at line 9 inside message 1 (begun at line 4): its end tag </msg> is missing."},
        BadInput{"EndsInsideTag", true, kHead + "<import>\n" + Msg("") + "<msg type=\"MT1",
                 "line 6: the document ends inside a tag."},
        BadInput{"EndsAfterMessages", true, kHead + "<import>\n" + Msg(""),
                 "line 6: the document ends before the end tag </import>."},
        BadInput{"EndsInsideMessageDocument", false, kHead + Msg(kEmptyHeaders).substr(0, 40),
                 "line 4: the document ends inside a tag."},
        BadInput{"WrongEndTagInMessageDocument", false, kHead + "<msg>\n<msgItem>\n</line>\n</msg>\n</PMML>\n",
                 "line 5: the end tag </line> does not close <msgItem>."},
        BadInput{"TextAfterRoot", true, InImport("") + "MT103\n", "line 6: text after the end of the PMML element."},
        BadInput{"WrongEndTag", true, kHead + "<import>\n</PMML>\n",
                 "line 4: the end tag </PMML> does not close <import>."},
        BadInput{"WrongEndTagInMessage", true, InImport("<msg>\n<msgItem>\n</line>\n</msgItem>\n</msg>\n"),
                 "not well-formed XML at line 6, message 1 (Start-end tags mismatch)."},
        BadInput{"LessThanInTag", true, InImport("<msg type=\"a\" <msgItem/></msg>\n"),
                 "line 4: a \"<\" inside the tag <msg>."},
        BadInput{"LessThanAlone", true, InImport("<msg>< msgItem/></msg>\n"), "line 4: a \"<\" that starts no tag."},
        BadInput{"LoadErrNotANumber", true, InImport("<msg type=\"MT1\" loadErr=\"one\" >\n</msg>\n"),
                 "line 4, message 1: the attribute loadErr=\"one\" of the element <msg> is not a number."},
        BadInput{"LevelOutOfRange", false,
                 kHead + Msg("<msgItem fld=\"0\" seqlevel=\"40000\" >\n</msgItem>\n") + "</PMML>\n",
                 "line 4: the attribute seqlevel=\"40000\" of the element <msgItem> is out of range."},
        BadInput{"NumberAfterDigits", false,
                 kHead + Msg("<msgItem fld=\"1\" fln=\"12a\" >\n</msgItem>\n") + "</PMML>\n",
                 "line 4: the attribute fln=\"12a\" of the element <msgItem> is not a number."},
        BadInput{"MsgCountNotANumber", true, kHead + "<import msgCount=\"many\" >\n</import>\n</PMML>\n",
                 "line 3: the attribute msgCount=\"many\" of the element <import> is not a number."},
        BadInput{"NulByte", true, InImport(std::string("<msg>\n</msg\0>\n", 14)), "line 5: a NUL byte: not an XML document."},
        BadInput{"NulByteMessage", false, std::string("<PMML>\n<msg\0/>", 14), "line 2: a NUL byte: not an XML document."},
        BadInput{"NestedTooDeep", false, kHead + Msg(Nested(101)) + "</PMML>\n",
                 "line 4: items are nested deeper than 100 levels."}),
    [](const testing::TestParamInfo<BadInput>& param) { return std::string(param.param.name); });

// Header values cut from real blocks, and from shortened ones, compose to a
// block that cuts to the same values.
TEST(XmlLoadHeaders, ComposedBlocksCutBackToTheirValues) {
  // Full blocks and blocks cut short; only the values are compared after the round trip, not the
  // block texts.
  const std::string basic[] = {"{1:F01BANKBEBBAXXX2222654321}", "{1:F01BANK}", "{1:}", "{1:F01BANKBEBBAXXX22"};
  for (const std::string& block : basic) {
    const BasicHeaderRecord v = ExtractBasicHeaderValues(block);
    // Composes a block from the cut values and cuts it again; every value must survive the round
    // trip, even when the source block was short.
    const BasicHeaderRecord back = ExtractBasicHeaderValues(xmlload::ComposeBasicHeader(v));
    EXPECT_EQ(back.ltAddress, v.ltAddress) << block;
    EXPECT_EQ(back.sessionNumber, v.sessionNumber) << block;
    EXPECT_EQ(back.sequenceNumber, v.sequenceNumber) << block;
    EXPECT_EQ(back.serviceIdentifier, v.serviceIdentifier) << block;
  }
  // Input and output forms, with and without priority, delivery monitoring and obsolescence
  // period, cut short, with an unknown direction letter, and empty.
  const std::string application[] = {
      "{2:I103BANKBEBBXXXXN}",        "{2:I103BANKBEBBXXXXU3003}", "{2:I103BANKBEBBXXXXU3}",
      "{2:I103BANKBEBBXXXX}",         "{2:O1031200010103BANKDEFFXXXX33331234560101031201N}",
      "{2:O1031200010103BANKDEFFX}", "{2:O1031200010103BANKDEFFXXXX33331234560101031201}",
      "{2:X103ABC}",                 "{2:}"};
  for (const std::string& block : application) {
    const ApplicationHeaderRecord v = ExtractApplicationHeaderValues(block);
    const ApplicationHeaderRecord back = ExtractApplicationHeaderValues(xmlload::ComposeApplicationHeader(v));
    // Member pointers compare all eleven fields in one loop, and the block printed with a failure
    // shows which case broke.
    for (auto field : {&ApplicationHeaderRecord::blockIdentifier, &ApplicationHeaderRecord::inputOutputIdentifier,
                       &ApplicationHeaderRecord::messageType, &ApplicationHeaderRecord::messagePriority,
                       &ApplicationHeaderRecord::receiversAddress, &ApplicationHeaderRecord::deliveryMonitoring,
                       &ApplicationHeaderRecord::obsolescencePeriod, &ApplicationHeaderRecord::inputTime,
                       &ApplicationHeaderRecord::mir, &ApplicationHeaderRecord::outputDate,
                       &ApplicationHeaderRecord::outputTime}) {
      EXPECT_EQ(back.*field, v.*field) << block;
    }
  }
  // A user header whose 108 value holds "{" must give back "MUR {1" after composing and cutting
  // again.
  const std::string user = "{3:{113:URGT}{108:MUR {1}{119:STP}}";
  const UserHeaderRecord u = ExtractUserHeaderValues(user);
  const UserHeaderRecord ub = ExtractUserHeaderValues(xmlload::ComposeUserHeader(u));
  EXPECT_EQ(ub.bankingPriority, "URGT");
  EXPECT_EQ(ub.messageUserReference, "MUR {1");
  EXPECT_EQ(ub.validationFlag, "STP");
  // A trailer with an empty PDE field is composed and cut again, and its MAC and CHK values must
  // come back unchanged.
  const TrailerRecord t = ExtractTrailerValues(xmlload::ComposeTrailer(ExtractTrailerValues("{5:{MAC:1}{CHK:2}{PDE:}}")));
  EXPECT_EQ(t.mac, "1");
  EXPECT_EQ(t.chk, "2");
}

}  // namespace

namespace {

// An import document is read by a quick scan of the plain form, a message
// document through pugixml. Each msg element here, in an import document and
// alone in a message document, must give the same message; the literal
// checks pin what the careful reading gives for the odd forms.
std::string Whole(const SwiftParsedMessage& m) {
  // Joins the message's values, its four composed header texts and its tree, separated by "|", so
  // two loads can be compared as one string.
  return m.messageType + "|" + m.description.str() + "|" + m.matchKey + "|" + std::to_string(m.loadError) + "|" +
         m.errorText + "|" + std::string(m.BasicHeaderText()) + "|" + std::string(m.ApplicationHeaderText()) + "|" +
         std::string(m.UserHeaderText()) + "|" + std::string(m.TrailerText()) + "\n" + Tree(m);
}

// Each form is loaded inside an import, alone, and through one shared MessageXmlLoader; all three
// results must be equal and hold the form's expected part.
TEST(XmlImportLoader, EveryFormOfAMessageReadsAsItsMessageDocument) {
  // A complete field with one line and one attribute, reused by several forms.
  const std::string field =
      "<msgItem fld=\"1\" tag=\"20\" qlf=\"\" desc=\"Ref\" tagno=\"1\" level=\"0\" fln=\"1\">"
      "<line value=\"A\" seqn=\"1\"><attr value=\"A\" desc=\"Reference\" type=\"String\" num=\"1\" msgLn=\"1\"/>"
      "</line></msgItem>\n";
  struct Form {
    const char* name;
    std::string msg;
    std::string has;  // a part of the loaded message, as Whole writes it
  };
  // The expected parts show the rules: the first of two type attributes wins, loadErr " +2 " reads
  // as 2, a missing header gives an empty block, the first of two trailers is kept, fld="01" reads
  // as a sequence, &#49; is decoded, and an unknown entity stays as written.
  const Form forms[] = {
      {"CaseQuotesBlanksAndUnknownNames",
       "<msg TYPE='MT103' Descr = \"x\"  matchkey='a\"b' loadErr=\" +2 \" errText=\"e\tf\ng\" extra=\"1\" "
       "type=\"MT999\">\n" + kEmptyHeaders +
           "<msgItem FLD=\"1\" Tag=\"20\" qlf=\"Q\" desc=\"&lt;&gt;&amp;&quot;&apos;\" tagno=\"1\" level=\"-3\" "
           "fln=\"\" averyveryverylongattributename=\"z\">\n"
           "<line seqn=\"1\" value=\"L&amp;1\"><attr msgLn=\"1\" num=\"2\" type=\"Date\" desc=\"D\" value=\"V\" "
           "value=\"W\" /></line>\n</msgItem>\n</msg>\n",
       "MT103|x|a\"b|2|e\tf\ng|"},
      {"HeadersOpenClosedOrMissing",
       "<msg type=\"MT940\" loadErr=\"0\">\n<trailer chk=\"ABC\" ></trailer >\n"
       "<basicHeader appIdentif=\"F\" blkIdentif=\"1\" ltIdentif=\"BANKBEBBAXXX\" seqNum=\"000001\" "
       "serviceIdentif=\"01\" sessionNum=\"0001\">\n</basicHeader>\n" + field + "</msg>\n",
       "|{1:F01BANKBEBBAXXX0001000001}|||{5:{CHK:ABC}}"},
      {"HeaderTwice", "<msg type=\"MT940\">\n<trailer chk=\"A\"/><trailer chk=\"B\"/>\n</msg>\n", "{5:{CHK:A}}"},
      {"EmptyItemsAndOddFld",
       "<msg type=\"MT540\">\n<msgItem fld=\"0\" name=\"E\" tag=\"16R\" seqlevel=\"1\"/>\n"
       "<msgItem fld=\"1\" tag=\"20\"/>\n<msgItem fld=\"01\" name=\"S\" seqlevel=\"2\">" + field +
           "</msgItem>\n<msgItem fld=\" 1\" name=\"T\"/>\n</msg>\n",
       "seq S tag= tagNo= level=2 []\n  field 20:"},
      {"EmptyMessage", "<msg type=\"MT999\" />\n", "MT999|"},
      {"CommentInside", "<msg type=\"MT103\"><!-- a note -->\n" + field + "</msg>\n", "attr 1"},
      {"CharacterReference", "<msg type=\"MT&#49;03\">\n" + field + "</msg>\n", "MT103|"},
      {"TextInsideLine",
       "<msg type=\"MT103\"><msgItem fld=\"1\" tag=\"20\"><line value=\"A\">text<attr value=\"B\"/></line>"
       "</msgItem></msg>\n",
       "    attr 0 type"},
      {"ChildrenNotRead",
       "<msg type=\"MT103\"><other/><msgItem fld=\"1\" tag=\"20\"><msgItem fld=\"1\" tag=\"21\"/>"
       "<line value=\"A\"><note/></line></msgItem><msgItem fld=\"0\" name=\"S\"><line value=\"X\"/></msgItem>"
       "</msg>\n",
       "field 20:"},
      {"UnknownEntity", "<msg type=\"MT103\" errText=\"&nbsp;\">\n</msg>\n", "|&nbsp;|"},
  };
  MessageXmlLoader many;  // one for all forms: its tables carry over
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // The form alone is wrapped in an import with msgCount 1, so exactly one message must come
    // out.
    const SwiftImport import = LoadImportText(kHead + "<import msgCount=\"1\">\n" + form.msg + "</import>\n</PMML>\n");
    ASSERT_EQ(import.messages.size(), 1U);
    const SwiftParsedMessage alone = LoadMessageXml(kHead + form.msg + "</PMML>\n");
    // The reading inside an import and the reading of the message document alone must agree on
    // every value and on the tree.
    EXPECT_EQ(Whole(import.messages[0]), Whole(alone));
    EXPECT_NE(Whole(alone).find(form.has), std::string::npos) << Whole(alone);
    // Reuses the same loader for every form, so a value from one form must not reach the next.
    EXPECT_EQ(Whole(many.Load(kHead + form.msg + "</PMML>\n")), Whole(alone));
  }
}

// A message document is read for its first msg element; whatever follows it
// must still be XML.
TEST(XmlImportLoader, LoaderOfManyTakesTheFirstMessageAndChecksTheRest) {
  // Two complete messages with a foreign element between them.
  const std::string first = "<msg type=\"MT103\" matchKey=\"K1\">\n" + kEmptyHeaders + "</msg>\n";
  const std::string second = "<msg type=\"MT202\" matchKey=\"K2\">\n" + kEmptyHeaders + "</msg>\n";
  MessageXmlLoader many;
  // The loader returns only the first msg element's message.
  const SwiftParsedMessage loaded = many.Load(kHead + first + "<note/>\n" + second + "</PMML>\n");
  EXPECT_EQ(loaded.messageType, "MT103");
  EXPECT_EQ(loaded.matchKey, "K1");
  EXPECT_EQ(Whole(loaded), Whole(LoadMessageXml(kHead + first + "<note/>\n" + second + "</PMML>\n")));
  const std::string broken = kHead + first + "<msg type=\"MT202\" a=b></msg>\n</PMML>\n";
  std::string alone;
  // No FAIL follows this call: if it does not throw, alone stays empty and the check below fails
  // instead.
  try {
    LoadMessageXml(broken);
  } catch (const SException& e) {
    alone = e.Message();
  }
  EXPECT_EQ(alone, "Cannot load the XML document: not well-formed XML at line 9 (Error parsing element attribute).");
  try {
    // The loader of many must report the later fault with the same text, although it returns only
    // the first message.
    many.Load(broken);
    FAIL() << "no error";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), alone);
  }
}

// A message that goes on past the piece read so far, at every place.
TEST(XmlImportLoader, MessagesAcrossThePiecesReadAlike) {
  std::string messages;
  for (int i = 0; i < 400; ++i) {
    // Lengths vary with i (descr i % 97, desc i % 13, line value i % 300), so message ends fall at
    // many offsets within the reader's pieces.
    messages += "<msg type=\"MT" + std::to_string(100 + i) + "\" descr=\"" + std::string(i % 97, 'd') +
                "&amp;\" errText=\"" + std::to_string(i) + "\">\n" + kEmptyHeaders +
                "<msgItem fld=\"1\" tag=\"20\" desc=\"" + std::string(i % 13, 'x') + "\" fln=\"" +
                std::to_string(i) + "\">\n<line value=\"" + std::string(i % 300, 'v') + "\" seqn=\"1\" />\n"
                "</msgItem>\n</msg>\n";
  }
  const SwiftImport import = LoadImportText(kHead + "<import>\n" + messages + "</import>\n</PMML>\n");
  ASSERT_EQ(import.messages.size(), 400U);
  for (int i = 0; i < 400; ++i) {
    const SwiftParsedMessage& m = import.messages[static_cast<std::size_t>(i)];
    ASSERT_EQ(m.messageType, "MT" + std::to_string(100 + i));
    // The &amp; at the end of each descr is decoded to "&", even when the entity is split across
    // two pieces.
    ASSERT_EQ(m.description.str(), std::string(i % 97, 'd') + "&");
    ASSERT_EQ(m.errorText, std::to_string(i));
    // With no tagno or level, the field prints an empty tagNo and level 0; fln carries i.
    ASSERT_EQ(Tree(m), "field 20: tagNo= level=0 fln=" + std::to_string(i) + " [" + std::string(i % 13, 'x') +
                           "]\n  line 1 " + std::string(i % 300, 'v') + "\n");
  }
}

// A long document is read ahead on a second thread: a message that does not
// load still stops the load with its own reason, before a fault that comes
// later in the document.
TEST(XmlImportLoader, LongDocumentStopsAtItsFirstFault) {
  std::string good;
  for (int i = 0; i < 300; ++i) good += Msg(kEmptyHeaders);  // six lines each
  // A single-line message whose level value is not a number.
  const std::string bad = "<msg type=\"MT103\"><msgItem fld=\"1\" level=\"x\"/></msg>\n";
  // Each case gives a document and the one reason its load must stop with.
  const struct {
    const char* name;
    std::string document;
    std::string error;
  } cases[] = {
      {"BadMessage", InImport(good + bad + good),
       "line 1804, message 301: the attribute level=\"x\" of the element <msgItem> is not a number."},
      {"CutShort", kHead + "<import>\n" + good + "<msg type=\"MT103\">\n",
       "the document ends at line 1805 inside message 301 (begun at line 1804): its end tag </msg> is missing."},
      {"BadMessageThenCutShort", kHead + "<import>\n" + good + bad + good + "<msg type=\"MT103\">\n",
       "line 1804, message 301: the attribute level=\"x\" of the element <msgItem> is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadImportText(c.document);
      // ADD_FAILURE, unlike FAIL, does not return, so the loop still runs the remaining cases.
      ADD_FAILURE() << "loaded";
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), "Cannot load the XML document: " + c.error);
    }
  }
}

}  // namespace
