#include <gtest/gtest.h>

#include <string>

#include "blocks/HeaderChecks.h"
#include "blocks/SwiftSamples.h"

namespace {

// "ok" or "position,length text".
std::string Verdict(const BlockCheckResult& r) {
  if (r.passed()) return "ok";
  return std::to_string(r.position) + "," + std::to_string(r.length) + " " + r.text;
}

struct Case {
  std::string block;
  std::string expected;
};

const std::string kBasic = "Format error in Basic Header Block: ";
const std::string kApp = "Format error in Application Header: ";

TEST(HeaderChecks, BasicHeader) {
  const Case cases[] = {
      {samples::Basic(), "ok"},
      {"{1:A01BANKBEBBAXXX1234567890}", "ok"},
      {"{1:L21BANKBEBB1XXX0000000000}", "ok"},
      {"{1:X01BANKBEBBAXXX1234567890}", "3,1 " + kBasic + "Expected Application Identifier F, A or L"},
      {"", "3,1 " + kBasic + "Expected Application Identifier F, A or L"},
      {"{1:F0ABANKBEBBAXXX1234567890}", "4,2 " + kBasic + "Service Identifier must consist of 2 digits."},
      {"{1:F0}", "4,2 " + kBasic + "Service Identifier must consist of 2 digits."},
      {"{1:F01BANKBEBBAXX}", "6,12 " + kBasic + "LT Identifier must be a 12-character FIN address."},
      {"{1:F01bankBEBBAXXX1234567890}",
       "6,12 " + kBasic + "LT Identifier must be a 12-character FIN address."},
      {"{1:F01BANKBEBBAXXXAB34567890}", "18,4 " + kBasic + "Session Number must consist of 4 digits."},
      {"{1:F01BANKBEBBAXXX123456789}", "22,6 " + kBasic + "Sequence Number must consist of 6 digits."},
      {"{1:F01BANKBEBBAXXX1234567890X}", "22,6 " + kBasic + "Sequence Number must consist of 6 digits."},
      // An address one character short takes a digit of the session number.
      {"{1:F01BANKBEBBAXX1234567890}", "22,6 " + kBasic + "Sequence Number must consist of 6 digits."},
  };
  for (const Case& c : cases) EXPECT_EQ(Verdict(CheckBasicHeader(c.block)), c.expected) << c.block;
}

TEST(HeaderChecks, InputApplicationHeader) {
  const Case cases[] = {
      {"{2:I103BANKDEFFXXXXN}", "ok"},
      {"{2:I103BANKDEFFXXXXU3}", "ok"},
      {"{2:I103BANKDEFFXXXXU }", "ok"},
      {"{2:I103BANKDEFFXXXXU3003}", "ok"},
      {"{2:X103BANKDEFFXXXXN}", "3,1 " + kApp + "Expected Input/Output Identifier I or O"},
      {"{2:", "3,1 " + kApp + "Expected Input/Output Identifier I or O"},
      {"{2:I10XBANKDEFFXXXXN}", "4,3 " + kApp + "Message Type must consist of 3 digits."},
      {"{2:I103BANK}", "7,12 " + kApp + "Receiver's Address must consist of 12 characters."},
      {"{2:I103bankDEFFXXXXN}", "7,12 " + kApp + "Receiver's Address must consist of 12 characters."},
      {"{2:I103BANKDEFFAXXXN}", "15,1 " + kApp + "Receiver's Address must have LT Code of 'X'."},
      {"{2:I103BANKDEFFXXXX}", "19,1 " + kApp + "Message Priority must be 'S', 'U' or 'N'."},
      {"{2:I103BANKDEFFXXXXO}", "19,1 " + kApp + "Message Priority must be 'S', 'U' or 'N'."},
      {"{2:I103BANKDEFFXXXXUX}", "20,1 " + kApp + "Delivery Monitoring must be a digit."},
      {"{2:I103BANKDEFFXXXXU300}", "21,3 " + kApp + "Obsolescence Period must consist of 3 digits."},
      {"{2:I103BANKDEFFXXXXU30A3}", "21,3 " + kApp + "Obsolescence Period must consist of 3 digits."},
      {"{2:I103BANKDEFFXXXXU30031}", "21,3 " + kApp + "Obsolescence Period must consist of 3 digits."},
  };
  for (const Case& c : cases) EXPECT_EQ(Verdict(CheckApplicationHeader(c.block)), c.expected) << c.block;
  EXPECT_EQ(Verdict(CheckInputApplicationHeader(samples::Output("103"))),
            "3,1 " + kApp + "Expected Input/Output Identifier I");
}

TEST(HeaderChecks, OutputApplicationHeader) {
  const std::string mir = "BANKBEBBAXXX2222123456";
  const Case cases[] = {
      {samples::Output("940"), "ok"},
      {"{2:O9402400010103" + mir + "0101032459N}", "ok"},  // hour 24 is accepted
      {"{2:O9402400010103" + mir + "0101032459}", "ok"},   // the priority is not checked
      {"{2:O94A1200010103" + mir + "0101031201N}", "4,3 " + kApp + "Message Type must consist of 3 digits."},
      {"{2:O940120001010}", "7,10 " + kApp + "Input time and date must consist of 10 digits."},
      {"{2:O9401260010103" + mir + "0101031201N}",
       "7,10 " + kApp + "Input time and date must have format (HHMMYYMMDD)."},
      {"{2:O9401200011303" + mir + "0101031201N}",
       "7,10 " + kApp + "Input time and date must have format (HHMMYYMMDD)."},
      {"{2:O9401200010100" + mir + "0101031201N}",
       "7,10 " + kApp + "Input time and date must have format (HHMMYYMMDD)."},
      {"{2:O9401200010103BANKBEBBAXXX2222}", "11,28 " + kApp + "MIR must consist of 22 characters."},
      {"{2:O9401200010103" + mir + "0113031201N}",
       "39,10 " + kApp + "Output Date and Time must have format (YYMMDDHHMM)."},
      {"{2:O9401200010103" + mir + "N}",
       "39,10 " + kApp + "Output Date and Time must have format (YYMMDDHHMM)."},
  };
  for (const Case& c : cases) EXPECT_EQ(Verdict(CheckApplicationHeader(c.block)), c.expected) << c.block;
  EXPECT_EQ(Verdict(CheckOutputApplicationHeader("")), "ok");
  EXPECT_EQ(Verdict(CheckOutputApplicationHeader(samples::Input("103"))),
            "3,1 " + kApp + "Expected Input/Output Identifier O");
}

TEST(HeaderChecks, TimeAndDateValues) {
  EXPECT_TRUE(IsValidTimeDate("2459991231"));
  EXPECT_TRUE(IsValidTimeDate("0000000101"));
  EXPECT_TRUE(IsValidTimeDate("1200990231"));  // days are not checked against the month
  EXPECT_FALSE(IsValidTimeDate("2500010101"));
  EXPECT_FALSE(IsValidTimeDate("1260010101"));
  EXPECT_FALSE(IsValidTimeDate("1200010001"));
  EXPECT_FALSE(IsValidTimeDate("1200010132"));
  EXPECT_FALSE(IsValidTimeDate("120001013"));
  EXPECT_TRUE(IsValidDateTime("9912312459"));
  EXPECT_FALSE(IsValidDateTime("9912312460"));
  EXPECT_FALSE(IsValidDateTime("9900312359"));
  EXPECT_FALSE(IsValidDateTime("99123123591"));
}

TEST(HeaderChecks, UserHeader) {
  const std::string uetr = "{121:8579f4a4-a547-463e-ae63-e7c6620d59b4}";
  struct UserCase {
    std::string block;
    bool passes;
  } cases[] = {
      {"", true},
      {"{3:}", true},
      {"{3:{108:MUR0000000000000}}", true},
      {"{3:{103:TGT}{113:SEPA}{108:REF}{115:ADDR}{119:STP}}", true},
      {"{3:{108:A/B-C?D:E(F)G.H,I'J+K\\L}}", true},
      {"{3:{108:A}{103:B}}", false},  // 103 must come first
      {"{3:{108:A}{108:B}}", false},
      {"{3:{113:ABCDE}}", false},
      {"{3:{113:}}", false},
      {"{3:{113:A\\}}", false},
      {"{3:{108:A B}}", false},
      {"{3:{999:X}}", false},
      {"{3:{108:A}", false},
      {"{3:{108:A}}X", false},
      // The block 3 tags of Standards Release 2021, in their order.
      {"{3:" + uetr + "}", true},
      {"{3:{108:REF}" + uetr + "}", true},
      {"{3:{113:SEPA}" + uetr + "}", true},
      {"{3:{103:TGT}{113:SEPA}{108:REF}{119:STP}" + uetr + "{115:ADDR}}", true},
      {"{3:{103:TGT}{113:NNNN}{108:REF}{119:COV}{423:18071715301204}{106:120811BANKBEBBAXXX2222123456}"
       "{424:PQAB1234}{111:001}" +
           uetr +
           "{115:123456BANKBEBB}{165:/abc/TEXT}{433:/AOK/NO HIT DETECTED}"
           "{434:/FPO/}}",
       true},
      {"{3:{108:REF}{433:/AOK/NON BLOCKING HIT}}", true},
      {"{3:{108:REF}{119:STP}{115:ADDR}}", true},  // 115 after 119, as the release orders it
      {"{3:{108:REF}{115:ADDR}{119:STP}}", true},  // and in its older place
      {"{3:" + uetr + "{108:REF}}", false},
      {"{3:" + uetr + uetr + "}", false},
      {"{3:{111:001}{106:X}}", false},
      {"{3:{115:A}" + uetr + "{115:B}}", false},  // 115 once only
      {"{3:{433:/AOK/}{165:/abc/}}", false},
  };
  for (const UserCase& c : cases) {
    const BlockCheckResult r = CheckUserHeader(c.block);
    EXPECT_EQ(r.passed(), c.passes) << c.block;
    if (!r.passed()) {
      EXPECT_EQ(r.text,
                "Format error in User Header Block: Please have a look to the SWIFT FIN Service Desription / "
                "User Header Block ");
      EXPECT_EQ(r.position, 0);
      EXPECT_EQ(r.length, static_cast<int>(c.block.size()));
    }
  }
}

}  // namespace
