/*
 * Checks that header block texts become records of named string fields. The basic and application
 * headers are cut by fixed character positions, while the user header and the trailer are read by
 * their tags. Join and Render flatten a record into one bar-separated string, so a whole record is
 * checked in one expectation. The last test checks that SwiftParsedMessage's records follow its
 * block texts: after one text changes, the record gives the new values, while a copy made before
 * keeps the old ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/HeaderValues.h"
#include "blocks/SwiftSamples.h"
#include "model/SwiftParsedMessage.h"

namespace {

// Every value is followed by "|", the last one too, so {"a", "b"} gives "a|b|" and empty values
// show up as adjacent bars.
std::string Join(std::initializer_list<std::string> values) {
  std::string out;
  for (const std::string& v : values) out += v + "|";
  return out;
}

std::string Render(const BasicHeaderRecord& r) {
  return Join({r.blockIdentifier, r.applicationIdentifier, r.serviceIdentifier, r.ltAddress, r.sessionNumber,
               r.sequenceNumber});
}

// Input values, then output values.
std::string Render(const ApplicationHeaderRecord& r) {
  // The "/" separates the seven input fields from the four output fields, so an all-empty record
  // reads "|||||||/||||".
  return Join({r.blockIdentifier, r.inputOutputIdentifier, r.messageType, r.messagePriority,
               r.receiversAddress, r.deliveryMonitoring, r.obsolescencePeriod}) +
         "/" + Join({r.inputTime, r.mir, r.outputDate, r.outputTime});
}

TEST(HeaderValues, BasicHeaderByPosition) {
  EXPECT_EQ(Render(ExtractBasicHeaderValues(samples::Basic())), "1|F|01|BANKBEBBAXXX|1234|567890|");
  // Fields are cut by position with no check for the closing brace, so the short LT address takes
  // what is left ("BANK}") and the later fields stay empty.
  EXPECT_EQ(Render(ExtractBasicHeaderValues("{1:F01BANK}")), "1|F|01|BANK}|||");
  // Empty input gives empty fields rather than an error.
  EXPECT_EQ(Render(ExtractBasicHeaderValues("")), "||||||");
}

TEST(HeaderValues, ApplicationHeaderByPosition) {
  // Trace of the first case: "I" sits at offset 3, the type at 4-6, the receiver's address at
  // 7-18, the priority "U" at 19, the monitoring "3" at 20 and the period "003" from 21. Shorter
  // blocks leave the trailing fields empty or partial.
  const struct {
    std::string block;
    std::string expected;
  } cases[] = {
      {"{2:I103BANKDEFFXXXXU3003}", "2|I|103|U|BANKDEFFXXXX|3|003|/||||"},
      {"{2:I103BANKDEFFXXXXN}", "2|I|103|N|BANKDEFFXXXX|||/||||"},
      {"{2:I103BANKDEFFXXXXU3}", "2|I|103|U|BANKDEFFXXXX|3||/||||"},
      {"{2:I103BANKDEFFXXXXU30}", "2|I|103|U|BANKDEFFXXXX|3|0|/||||"},
      {samples::Output("940"), "2|O|940|N||||/1200010103|BANKBEBBAXXX2222123456|010103|1201|"},
      {"{2:O940}", "2|O|940|||||/}||||"},
      // Neither I nor O: both kinds of values, the priority from position 19.
      {"{2:X103BANKDEFFXXXXN}", "2|X|103|N|BANKDEFFXXXX|||/BANKDEFFXX|XXN}|||"},
      {"", "|||||||/||||"},
  };
  // Streaming c.block names the failing case in the test output.
  for (const auto& c : cases)
    EXPECT_EQ(Render(ExtractApplicationHeaderValues(c.block)), c.expected) << c.block;
}

TEST(HeaderValues, UserHeaderAndTrailerByTag) {
  // Tag 121 is read here but left out of the Join below.
  UserHeaderRecord u = ExtractUserHeaderValues(
      "{3:{103:TGT}{113:SEPA}{108:REF1}{119:STP}{121:8579f4a4-a547-463e-ae63-e7c6620d59b4}{115:ADDR}}");
  EXPECT_EQ(Join({u.serviceIdentifier, u.bankingPriority, u.messageUserReference, u.validationFlag,
                  u.addresseeInformation}),
            "TGT|SEPA|REF1|STP|ADDR|");
  // A tag with empty content gives "", the same as a tag that is absent.
  u = ExtractUserHeaderValues("{3:{108:FIRST}{108:LAST}{119:}}");
  EXPECT_EQ(u.messageUserReference, "LAST");  // the last occurrence wins
  EXPECT_EQ(u.validationFlag, "");
  EXPECT_EQ(u.serviceIdentifier, "");

  const TrailerRecord t =
      ExtractTrailerValues("{5:{MAC:1}{CHK:2}{TNG:}{PDE:3}{SYS:4 5}{PDM:6}{DLM:}{PAC:7}{MRF:8}}");
  // The Join starts with chk, then mac, unlike the text's order, so matching goes by tag name. "4
  // 5" keeps its space.
  EXPECT_EQ(Join({t.chk, t.mac, t.tng, t.pde, t.sys, t.pdm, t.dlm, t.pac, t.mrf}), "2|1||3|4 5|6||7|8|");
  EXPECT_EQ(ExtractTrailerValues("").chk, "");
}

TEST(HeaderValues, CutFromTheMessagesBlockTexts) {
  SwiftParsedMessage m;
  // The five texts go in block order: basic, application, user, text, trailer.
  m.SetBlockTexts(samples::Basic("CITIUS33AXXX"), samples::Input("515"), "{3:{108:MUR}}",
                  samples::Text(":20:X\r\n"), samples::Trailer());
  EXPECT_EQ(m.BasicHeader().ltAddress, "CITIUS33AXXX");
  const ApplicationHeaderRecord application = m.ApplicationHeader();
  EXPECT_EQ(application.messageType, "515");
  EXPECT_EQ(application.receiversAddress, "BANKDEFFXXXX");
  EXPECT_EQ(m.UserHeader().messageUserReference, "MUR");
  EXPECT_EQ(m.Trailer().chk, "123456789ABC");

  // A changed block text gives the new values; a copy made before keeps the old.
  const SwiftParsedMessage copy = m;
  m.SetBlockText(SwiftParsedMessage::kTrailer, samples::Trailer("CBA987654321"));
  EXPECT_EQ(m.Trailer().chk, "CBA987654321");
  // Changing the trailer leaves the other records as they were.
  EXPECT_EQ(m.BasicHeader().ltAddress, "CITIUS33AXXX");
  EXPECT_EQ(copy.Trailer().chk, "123456789ABC");

  SwiftParsedMessage text_only;
  text_only.SetBlockText(SwiftParsedMessage::kTextBlock, samples::Text(":20:X\r\n"));
  // A message with only a text block gives all-empty header records, the same as extracting from
  // "".
  EXPECT_EQ(Render(text_only.BasicHeader()), "||||||");
  EXPECT_EQ(Render(text_only.ApplicationHeader()), "|||||||/||||");
}

}  // namespace
