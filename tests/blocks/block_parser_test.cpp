/*
 * Checks how BlockParser splits raw bytes or a file into a SwiftRawMessageList. Each test feeds an
 * input through ReadSwiftText or ReadSwiftFile and compares the resulting list with an expected
 * string. samples::Render draws that list compactly and samples::Pieces lists its broken pieces.
 * The fixture installs a RecordingPresenter for the length of each test, so the "no valid message"
 * dialog is recorded rather than shown, and TearDown reinstalls the earlier presenter. The cases
 * cover several areas: finding messages by block structure, faults that become broken pieces with
 * their offset and raw text, size caps, message-count and type filters, text replacement, wrapper
 * removal, every truncation of a sample file, and file errors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "blocks/BlockParser.h"
#include "blocks/BlockSplitter.h"
#include "blocks/SwiftSamples.h"
#include "common/TestEnv.h"

namespace {

using samples::Basic;
using samples::Input;
using samples::Message;
using samples::Output;
using samples::Pieces;
using samples::Render;
using samples::Text;
using samples::Trailer;

// The one dialog text the tests expect whenever a read returns -1; Shown() is compared with a
// vector holding it.
const std::string kNoValid = "Found no valid SWIFT message.\nFile does not look like a SWIFT file.";

// The list and the recorder are reused by every Split in one test, and each expected rendering
// lists only the latest read's records.
class BlockParserTest : public ::testing::Test {
 protected:
  // The recorder answers every dialog with kIdOk; ownership passes to SetMessagePresenter, which
  // hands back the presenter it replaced.
  void SetUp() override {
    auto recorder = std::make_unique<RecordingPresenter>(msgbox::kIdOk, false);
    // The raw pointer must be taken before the move, because std::move(recorder) leaves the
    // unique_ptr empty.
    shown_ = recorder.get();
    previous_ = SetMessagePresenter(std::move(recorder));
  }
  // Reinstalls the presenter that was active before SetUp, so other tests are not left with this
  // recorder; shown_ is not used after this.
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  // Clearing the recorded calls first makes Shown() reflect only this read; a fresh BlockParser
  // per call means no parser state carries over between reads.
  int Split(const std::string& bytes, const SplitOptions& options = SplitOptions()) {
    shown_->calls.clear();
    return BlockParser().ReadSwiftText(bytes, list_, options);
  }
  // Dialog texts in the order they were shown; an empty vector means no dialog appeared.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& call : shown_->calls) texts.push_back(call.text);
    return texts;
  }

  // Filled by each Split and read through first(), next, last() and count().
  SwiftRawMessageList list_;
  // Non-owning view of the recorder installed in SetUp; valid until TearDown replaces it.
  RecordingPresenter* shown_ = nullptr;
  // Holds the presenter displaced in SetUp until TearDown puts it back.
  std::unique_ptr<MessagePresenter> previous_;
};

// Blank-only or empty input returns 0 with nothing listed, while text or braces with no message
// return -1. A block set without block 2 has an empty type, so "blocks 1 and 4" renders "0::14".
TEST_F(BlockParserTest, FindsMessagesByTheirBlockStructure) {
  const std::string m1 = Message("515", "ONE");
  const std::string m2 = Message("535", "TWO");
  struct Case {
    const char* name;
    std::string input;
    int result;
    const char* listed;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"only blanks and line ends", " \t\r\n\r\n  ", 0, ""},
      {"text without messages", "Dear customer,\r\nno message here: 1 2 3 4 5 -\r\n", -1, ""},
      {"only braces", "{{{{}}}}{}}{-}{{", -1, ""},
      {"blocks 1, 2 and 4", m1, 0, "0:515:124"},
      {"blocks 1 and 4", Basic() + Text(":20:X\r\n"), 0, "0::14"},
      {"all five blocks", Basic() + Input("103") + "{3:{108:REF}}" + Text(":20:X\r\n") + Trailer(), 0,
       "0:103:12345"},
      {"user header before the application header",
       Basic() + "{3:{108:REF}}" + Input("103") + Text(":20:X\r\n"), 0, "0:103:1234"},
      {"junk between messages", "junk\r\n" + m1 + "\r\n-- page 2 --\r\n" + m2 + "\r\nend", 0,
       "0:515:124 1:535:124"},
      {"junk and line breaks between header blocks",
       Basic() + "\r\nxx{}" + Input("515") + "\r\n" + Text(":20:X\r\n"), 0, "0:515:124"},
      {"file ends right after \"-}\"", m1, 0, "0:515:124"},
      {"file ends right after the trailer", m1 + Trailer(), 0, "0:515:1245"},
      {"trailer after line breaks", m1 + "\r\n\r\n" + Trailer() + "\r\n" + m2, 0, "0:515:1245 1:535:124"},
      {"trailer after other text", m1 + "xx{}" + Trailer(), 0, "0:515:1245"},
      {"text after the trailer", m1 + Trailer() + "{S:{SAC:}}\r\n}{x" + m2, 0, "0:515:1245 1:535:124"},
      {"LF line ends", "{1:F01BANKBEBBAXXX1234567890}{2:I515BANKDEFFXXXXN}{4:\n:20:X\n-}\n", 0, "0:515:124"},
      {"CR line ends", "{1:F01BANKBEBBAXXX1234567890}{2:I515BANKDEFFXXXXN}{4:\r:20:X\r-}\r", 0, "0:515:124"},
      {"binary bytes and NULs", std::string("\0\xff{\x01}\0", 6) + m1 + std::string("\0\x80", 2), 0,
       "0:515:124"},
      {"only broken pieces", Basic() + Input("540") + "{4:\r\n:20:X", -1, "0:540:12!text block not closed"},
  };
  // The case name is streamed into each expectation so a failure names its input.
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.input), c.result) << c.name;
    EXPECT_EQ(Render(list_), c.listed) << c.name;
    // The dialog appears exactly when the result is -1. "only broken pieces" returns -1 yet still
    // lists its piece, so a piece alone does not count as a valid message.
    EXPECT_EQ(Shown(), c.result == 0 ? std::vector<std::string>{} : std::vector<std::string>{kNoValid})
        << c.name;
  }
}

// Each fault that used to lose or fuse messages: the comment says what
// happened before; now the messages around it are kept and the fault is a
// broken piece that ends at the next "{1:".
TEST_F(BlockParserTest, StructuralFaultsBecomeBrokenPieces) {
  // Whole messages around each fault show that the fault stays within its own piece and does not
  // reach the messages before or after it.
  const std::string m1 = Message("515", "ONE");
  const std::string m2 = Message("535", "TWO");
  struct Case {
    const char* name;
    std::string input;
    const char* listed;
  } cases[] = {
      // The next message's blocks replaced those of the cut one: "0:535:124".
      {"cut after block 1", m1 + Basic() + "\r\n" + m2, "0:515:124 1::1!text block missing 2:535:124"},
      {"cut after block 2", m1 + Basic() + Input("540") + m2,
       "0:515:124 1:540:12!text block missing 2:535:124"},
      {"cut inside block 1", m1 + "{1:F01BANK" + m2, "0:515:124 1::!text block missing 2:535:124"},
      {"cut inside the user header", m1 + Basic() + Input("540") + "{3:{108:" + m2,
       "0:515:124 1:540:12!text block missing 2:535:124"},
      // Blocks 1, 4, 2: the 2 opened no block, the message took m2's blocks.
      {"blocks 1, 4, 2", m1 + Basic() + Text(":20:X\r\n") + Input("540") + m2,
       "0:515:124 1::14!blocks out of order 2:535:124"},
      {"block 2 twice", Basic() + Input("540") + "{3:{108:X}}" + Input("540") + Text(":20:X\r\n") + m2,
       "0:540:123!blocks out of order 1:535:124"},
      {"trailer before the text block", Basic() + Input("540") + Trailer() + Text(":20:X\r\n") + m2,
       "0:540:12!blocks out of order 1:535:124"},
      // A text block after a complete message replaced its text block.
      {"text block after the text block", m1 + "\r\n" + Text(":20:NEW\r\n") + m2,
       "0:515:124!blocks out of order 1:535:124"},
      {"user header after the trailer", m1 + Trailer() + "{3:{108:X}}" + m2,
       "0:515:1245!blocks out of order 1:535:124"},
      {"second trailer", m1 + Trailer("A") + Trailer("B") + m2, "0:515:1245!blocks out of order 1:535:124"},
      // The text block ran on into m2 and never closed: both lost.
      {"unclosed text block", m1 + Basic() + Input("540") + "{4:\r\n:20:X\r\n" + m2,
       "0:515:124 1:540:12!text block not closed 2:535:124"},
      {"\"{1:\" in a brace pair of the text block", Basic() + Input("540") + "{4:\r\n:79:{" + m2,
       "0:540:12!text block not closed 1:535:124"},
      // The trailer ran on into m2: m1 and m2 lost.
      {"unclosed trailer", m1 + "{5:{CHK:12\r\n" + m2, "0:515:124 1::!trailer not closed 2:535:124"},
      {"\"{1:\" in a brace pair of the trailer", m1 + "{5:{CHK:" + m2,
       "0:515:124 1::!trailer not closed 2:535:124"},
      // Dead state: the rest of the file was ignored.
      {"\"{{\" in the text block", m1 + Basic() + Input("540") + "{4:\r\n{{X\r\n-}" + m2,
       "0:515:124 1:540:12!nested braces 2:535:124"},
      {"\"{{\" in the user header", m1 + Basic() + "{3:{{}}}" + m2, "0:515:124 1::1!nested braces 2:535:124"},
      {"\"{{\" in the trailer", m1 + "{5:{{}}}" + m2, "0:515:124 1::!nested braces 2:535:124"},
      // Back outside a message: that message was dropped silently.
      {"stray \"}\" in the text block", Basic() + Input("540") + "{4:\r\n:20:A}B\r\n-}" + m2,
       "0:540:12!stray closing brace 1:535:124"},
      // "-}{" and a line break went back into the text block: m2 eaten.
      {"\"{\" and a line break after \"-}\"", m1 + "{\r\n" + m2, "0:515:124 1:535:124"},
      // No message to belong to: the whole file failed with -1.
      {"text block before any basic header", Text(":20:X\r\n") + m1,
       "0::!block without basic header 1:515:124"},
      {"user header before any basic header", "{3:{108:X}}" + m1, "0::!block without basic header 1:515:124"},
  };
  // Each input holds at least one whole message, so every case must return 0 with no dialog;
  // faults appear only as "!reason" records.
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.input), 0) << c.name;
    EXPECT_EQ(Render(list_), c.listed) << c.name;
    EXPECT_TRUE(Shown().empty()) << c.name;
  }
}

// One file mixes junk, a piece without basic header, whole messages, a message cut inside its text
// block and an unclosed trailer, so piece offsets and raw texts can be checked together.
TEST_F(BlockParserTest, PiecesKeepTheirOffsetAndRawText) {
  const std::string m1 = Message("515");
  const std::string cut = Basic() + Input("540") + "{4:\r\n:20:X\r\n";
  const std::string trailer = "{5:{CHK:1";
  const std::string headerless = "{4:\r\n:20:H\r\n-}";
  // junk | headerless piece | m1 | broken message | m1 with broken trailer | m1
  const std::string file =
      "junk\r\n" + headerless + "\r\n\r\n" + m1 + "\r\n" + cut + " \t\r\n" + m1 + trailer + "\r\n" + m1;
  ASSERT_EQ(Split(file), 0);
  ASSERT_EQ(Render(list_),
            "0::!block without basic header 1:515:124 2:540:12!text block not closed 3:515:124 "
            "4::!trailer not closed 5:515:124");
  // "junk\r\n" is 6 bytes, so the headerless piece starts at 6; it is 14 bytes, m1 is 29+21+16 =
  // 66, so cut_at = 6+14+4+66+2 = 92.
  const std::size_t cut_at = 6 + headerless.size() + 4 + m1.size() + 2;
  // cut is 29+21+12 = 62 bytes, then " \t\r\n" and m1 follow, so trailer_at = 92+62+4+66 = 224,
  // the byte after the second m1.
  const std::size_t trailer_at = cut_at + cut.size() + 4 + m1.size();
  // Trailing line ends and blanks before the next "{1:" are not part of a piece: the cut piece
  // loses its final "\r\n", the headerless one its "\r\n\r\n".
  EXPECT_EQ(Pieces(list_), "6:" + headerless + "|" + std::to_string(cut_at) + ":" +
                               cut.substr(0, cut.size() - 2) + "|" + std::to_string(trailer_at) + ":" +
                               trailer);
  // No piece here comes near kPieceTextLimit, so none is marked truncated.
  for (const SwiftRawMessage& m : list_) EXPECT_FALSE(m.pieceTruncated);
  // Blocks read before the piece broke stay set.
  const SwiftRawMessage& broken = *list_.first()->next->next;
  EXPECT_EQ(*broken.basicHeaderBlock, Basic());
  EXPECT_EQ(*broken.applicationHeaderBlock, Input("540"));
  EXPECT_FALSE(broken.textBlock);
  EXPECT_EQ(broken.correspondentAddress, "BANKDEFFXXXX");
  // The message before a broken trailer is whole, without a trailer.
  const SwiftRawMessage& before = *list_.first()->next->next->next;
  EXPECT_EQ(*before.textBlock, Text(":20:REF\r\n"));
  // startOffset lies one past the opening "{", so the 66-byte m1 spans 65 bytes from there to its
  // final "}".
  EXPECT_EQ(before.length, static_cast<std::int64_t>(m1.size()) - 1);

  // A piece that broke after its message was listed keeps the message's
  // blocks and offsets; its text runs from "{1:" to the next one.
  const std::string late = m1 + "\r\n" + Trailer() + "{2:I103X}\r\n";
  ASSERT_EQ(Split("xx" + late + m1), 0);
  EXPECT_EQ(Render(list_), "0:515:1245!blocks out of order 1:515:124");
  EXPECT_EQ(Pieces(list_), "2:" + late.substr(0, late.size() - 2));
  // startOffset is 3 while the piece offset is 2: the piece offset points at the "{" itself.
  EXPECT_EQ(list_.first()->startOffset, 3);
}

// Piece text is capped at kPieceTextLimit bytes; pieceTruncated is set only when non-blank bytes
// lie beyond the cap.
TEST_F(BlockParserTest, PieceTextsStopAtOneMebibyte) {
  const std::size_t limit = SwiftRawMessage::kPieceTextLimit;
  // The "{{" inside block 3 breaks the message, so the whole of piece becomes one broken piece
  // starting at offset 0.
  const std::string head = Basic() + "{3:{{";  // nested braces: a piece from here on
  struct Case {
    std::size_t fill;
    std::string after;
    bool truncated;
    std::size_t kept;
  } cases[] = {
      {limit - head.size(), "\r\n \t", false, limit},  // the blanks beyond the limit are trimmed
      {limit - head.size(), "x", true, limit},
      {limit - head.size() - 1, "", false, limit - 1},
      {3 * limit, "", true, limit},
  };
  // fill = limit - head.size() puts exactly limit bytes before after; blanks there are trimmed
  // without truncation, "x" sets it, one byte short keeps limit-1, and 3*limit keeps limit.
  for (const Case& c : cases) {
    const std::string piece = head + std::string(c.fill, 'z') + c.after;
    // The following message ends the piece at its "{1:" and makes the result 0.
    ASSERT_EQ(Split(piece + Message("515")), 0);
    ASSERT_EQ(Render(list_), "0::1!nested braces 1:515:124") << c.fill;
    const SwiftRawMessage& m = *list_.first();
    EXPECT_EQ(m.pieceTruncated, c.truncated) << c.fill << c.after;
    EXPECT_EQ(m.pieceText.size(), c.kept) << c.fill << c.after;
    EXPECT_EQ(m.pieceText, piece.substr(0, c.kept));
  }
}

// One input and one output message are checked for stored block texts, header fields taken from
// blocks 1 and 2, and file offsets.
TEST_F(BlockParserTest, KeepsBlockTextsOffsetsAndHeaderFields) {
  // Block 3 holds two inner brace pairs side by side, which is accepted, unlike the "{{" cases
  // that become nested-brace pieces.
  const std::string b3 = "{3:{108:REF}{121:8579f4a4-a547-463e-ae63-e7c6620d59b4}}";
  const std::string b4 = Text(":20:X\r\n:79:{A}\r\n");  // a brace pair inside the text
  const std::string input = "xx" + Basic("CITIUS33AXXX") + Input("103") + b3 + b4 + "\r\n" + Trailer() +
                            Basic() + Output("940") + Text(":20:Y\r\n");
  ASSERT_EQ(Split(input), 0);
  ASSERT_EQ(list_.count(), 2);
  const SwiftRawMessage& in = *list_.first();
  EXPECT_EQ(*in.basicHeaderBlock, Basic("CITIUS33AXXX"));
  EXPECT_EQ(*in.applicationHeaderBlock, Input("103"));
  EXPECT_EQ(*in.userHeaderBlock, b3);
  EXPECT_EQ(*in.textBlock, b4);
  EXPECT_EQ(*in.trailerBlock, Trailer());
  EXPECT_EQ(in.ltIdentifier, "CITIUS33AXXX");
  EXPECT_EQ(in.messageType, "103");
  EXPECT_EQ(in.correspondentAddress, "BANKDEFFXXXX");
  // An input header carries no input date; only the output header of the second message fills it.
  EXPECT_EQ(in.inputDate, "");
  EXPECT_EQ(in.startOffset, 3);  // just after the "{" at offset 2
  EXPECT_FALSE(in.broken);
  // textEndOffset is one past "-}", counted from the start of the input, not from startOffset.
  const auto text_end = static_cast<std::int64_t>(input.find("-}") + 2);
  EXPECT_EQ(in.textEndOffset, text_end);
  const auto trailer_end = static_cast<std::int64_t>(input.find("}}", text_end) + 2);
  EXPECT_EQ(in.trailerEndOffset, trailer_end);
  // length runs from startOffset 3 to one past the trailer's "}}", so a trailer read after the
  // text block is included.
  EXPECT_EQ(in.length, trailer_end - 3);

  const SwiftRawMessage& out = *in.next;
  EXPECT_EQ(out.number, 1);
  EXPECT_EQ(out.messageType, "940");
  EXPECT_EQ(out.correspondentAddress, "BANKBEBBAXXX");  // the sender inside the MIR
  EXPECT_EQ(out.inputDate, "010103");
  EXPECT_FALSE(out.userHeaderBlock);
  EXPECT_FALSE(out.trailerBlock);
  // The next Basic() follows the trailer directly, so its "{" sits at trailer_end and the message
  // starts one past it.
  EXPECT_EQ(out.startOffset, static_cast<std::int64_t>(trailer_end + 1));
  // Without a trailer the last message's length runs to the end of the input.
  EXPECT_EQ(out.length, static_cast<std::int64_t>(input.size()) - out.startOffset);
  EXPECT_EQ(out.next, nullptr);
  EXPECT_EQ(list_.last(), &out);
}

// A "{" that goes on into no numbered block is text between blocks.
TEST_F(BlockParserTest, BraceThatOpensNoBlockStoresNothing) {
  // "{5X" lacks the colon, so it opens no trailer; the real trailer after it is still stored as
  // the message's trailer.
  ASSERT_EQ(Split(Message("515") + "{5X{}}" + Trailer()), 0);
  ASSERT_EQ(Render(list_), "0:515:1245");
  EXPECT_EQ(*list_.first()->textBlock, Text(":20:REF\r\n"));
  EXPECT_EQ(*list_.first()->trailerBlock, Trailer());

  // "{}", "{3}" and "{6:x}" are skipped: no colon, or no block number, so block 3 stays absent and
  // block 2 is not replaced.
  ASSERT_EQ(Split(Basic() + Input("515") + "{}{3}{6:x}" + Text(":20:X\r\n")), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_EQ(*list_.first()->applicationHeaderBlock, Input("515"));

  // An unclosed "{x" between blocks does not swallow the following "{2:".
  ASSERT_EQ(Split(Basic() + "{x" + Input("515") + Text(":20:X\r\n")), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_EQ(*list_.first()->basicHeaderBlock, Basic());
}

// Blocks 3, 4 and 5 and block 1 are checked against the block buffer: at the limit they are
// stored, one byte more gives a piece.
TEST_F(BlockParserTest, BlockBufferHoldsFortyThousandAndOneCharacters) {
  // The frame is 13 bytes, so text_of(size) pads with 'A' to make the whole block exactly size
  // bytes; user_of and trailer_of do the same with 10-byte frames.
  const std::string frame = Text(":79:\r\n");  // "{4:\r\n:79:\r\n-}"
  auto text_of = [&](std::size_t size) {
    return Text(":79:" + std::string(size - frame.size(), 'A') + "\r\n");
  };
  const std::string user_frame = "{3:{108:}}";
  auto user_of = [&](std::size_t size) {
    return "{3:{108:" + std::string(size - user_frame.size(), 'U') + "}}";
  };
  const std::string trailer_frame = "{5:{CHK:}}";
  auto trailer_of = [&](std::size_t size) {
    return "{5:{CHK:" + std::string(size - trailer_frame.size(), 'T') + "}}";
  };
  const std::string m = Message("515");
  struct Case {
    const char* name;
    std::string input;
    const char* listed;
    std::size_t size;  // of the longest block, when listed
  } cases[] = {
      {"text block at the limit", Basic() + Input("199") + text_of(40001), "0:199:124", 40001},
      {"text block one past", Basic() + Input("199") + text_of(40002) + m,
       "0:199:12!block longer than 40,001 characters 1:515:124", 0},
      {"user header at the limit", Basic() + user_of(40001) + Text(":20:X\r\n"), "0::134", 40001},
      {"user header one past", Basic() + user_of(40002) + Text(":20:X\r\n") + m,
       "0::1!block longer than 40,001 characters 1:515:124", 0},
      {"trailer at the limit", m + trailer_of(40001), "0:515:1245", 40001},
      {"trailer one past", m + trailer_of(40002) + m,
       "0:515:124 1::!block longer than 40,001 characters 2:515:124", 0},
      {"block 1 one past", "{1:" + std::string(40000, '1') + "}" + m,
       "0::!block longer than 40,001 characters 1:515:124", 0},
      // Text outside messages is not a block, however long.
      {"long text outside", "{" + std::string(100000, 'x') + m + std::string(100000, '}'), "0:515:124", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Split(c.input), 0) << c.name;
    EXPECT_EQ(Render(list_), c.listed) << c.name;
    // A size of 0 means the case has no length to check.
    if (c.size == 0) continue;
    std::size_t longest = 0;
    // The longest of blocks 3, 4 and 5 of the first record must equal the case's size.
    for (const auto* block :
         {&list_.first()->userHeaderBlock, &list_.first()->textBlock, &list_.first()->trailerBlock}) {
      if (*block) longest = std::max(longest, (*block)->size());
    }
    EXPECT_EQ(longest, c.size) << c.name;
  }
  // "{1:" right at the limit still starts the next message.
  const std::string full = Basic() + Input("199") + "{4:\r\n" + std::string(40000 - 5, 'A');
  ASSERT_EQ(Split(full + m), 0);
  EXPECT_EQ(Render(list_), "0:199:12!text block not closed 1:515:124");
  ASSERT_EQ(Split(full + "X" + m), 0);
  EXPECT_EQ(Render(list_), "0:199:12!block longer than 40,001 characters 1:515:124");
}

TEST_F(BlockParserTest, MessageLimitAndTypeFilter) {
  std::string file;
  // Five messages alternating 515 and 535, each followed by a line end.
  for (const char* type : {"515", "535", "515", "535", "515"}) file += Message(type) + "\r\n";

  SplitOptions two;
  two.max_messages = 2;
  EXPECT_EQ(Split(file, two), 0);
  EXPECT_EQ(Render(list_), "0:515:124 1:535:124");

  SplitOptions only515;
  only515.type_filter = {"515"};
  EXPECT_EQ(Split(file, only515), 0);
  EXPECT_EQ(Render(list_), "0:515:124 1:515:124 2:515:124");

  only515.max_messages = 2;
  EXPECT_EQ(Split(file, only515), 0);
  EXPECT_EQ(Render(list_), "0:515:124 1:515:124");

  SplitOptions none;
  none.type_filter = {"51"};  // exact match only; a filtered message still counts as a message
  EXPECT_EQ(Split(file, none), 0);
  // Nothing is listed yet the read returns 0 with no dialog: messages removed by the filter still
  // count as found.
  EXPECT_EQ(Render(list_), "");
  EXPECT_TRUE(Shown().empty());
}

// Pieces do not count toward the limit; a piece whose type the filter
// excludes goes like a filtered message, one without block 2 is kept.
TEST_F(BlockParserTest, BrokenPiecesWithLimitAndFilter) {
  // With a limit of 2, the two whole messages listed are the 515 and the 535; the three pieces
  // between them are listed without counting, and the later 515s are cut off.
  const std::string cut535 = Basic() + Input("535") + "{4:\r\n:20:X\r\n";
  const std::string cut515 = Basic() + Input("515") + "{4:\r\n:20:X\r\n";
  const std::string cut_early = Basic();
  const std::string file =
      cut535 + Message("515") + cut515 + cut_early + Message("535") + Message("515") + Message("515");
  SplitOptions options;
  options.max_messages = 2;
  EXPECT_EQ(Split(file, options), 0);
  EXPECT_EQ(Render(list_),
            "0:535:12!text block not closed 1:515:124 2:515:12!text block not closed "
            "3::1!text block missing 4:535:124");
  // With the 515 filter the 535 piece goes like its message, while cut_early, lacking block 2, has
  // no type and stays.
  options.type_filter = {"515"};
  EXPECT_EQ(Split(file, options), 0);
  EXPECT_EQ(Render(list_), "0:515:124 1:515:12!text block not closed 2::1!text block missing 3:515:124");
  // A message that breaks after it was listed gives its place back.
  SplitOptions one;
  one.max_messages = 1;
  // The 515 takes the only place, then "{3:" after its text block breaks it; as a piece it frees
  // the place, so 535 is listed and 940 is not.
  EXPECT_EQ(Split(Message("515") + "{3:" + Message("535") + Message("940"), one), 0);
  EXPECT_EQ(Render(list_), "0:515:124!blocks out of order 1:535:124");
  // Filtered and broken afterwards: gone with it.
  options.max_messages = 0;
  // The 535 is filtered out and then broken by "{3:"; its piece is dropped with it, leaving only
  // the 515.
  EXPECT_EQ(Split(Message("535") + "{3:" + Message("515"), options), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
}

// The trailer of a filtered message goes with it (no "no valid message"); the
// last message at the limit keeps a trailer that follows after a line break.
TEST_F(BlockParserTest, TrailersOfFilteredAndLastMessages) {
  const std::string file = Message("535") + "\r\n" + Trailer("AAA") + "\r\n" + Message("515") + "\r\n" +
                           Trailer("BBB") + "\r\n" + Message("515");
  SplitOptions options;
  options.type_filter = {"515"};
  options.max_messages = 1;
  // The 535 and its AAA trailer go; the first 515 fills the limit yet still takes the BBB trailer
  // after the line breaks, and the last 515 is not listed.
  EXPECT_EQ(Split(file, options), 0);
  ASSERT_EQ(Render(list_), "0:515:1245");
  EXPECT_EQ(*list_.first()->trailerBlock, Trailer("BBB"));
  EXPECT_TRUE(shown_->calls.empty());
}

TEST_F(BlockParserTest, DroppedMessagesGiveTheirMemoryBack) {
  std::string file;
  const std::string filler = Message("535", std::string(100, 'F'));
  const std::string broken = Basic() + Input("535") + "{4:\r\n:20:" + std::string(100, 'G') + "\r\n";
  while (file.size() < 3 * BlockArena::kChunkSize) file += filler + broken;
  file += Message("515");
  SplitOptions options;
  options.type_filter = {"515"};
  EXPECT_EQ(Split(file, options), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  // The bound of one chunk plus 2 MiB shows the list does not keep the memory of the dropped
  // records.
  EXPECT_LE(list_.MemoryUsed(), BlockArena::kChunkSize + std::size_t{2} * 1024 * 1024);
}

// replace_this and replace_by hold escapes as text, so "\\r\\n" means a line end; "TAG:nn:"
// selects a whole field, and an empty pattern changes nothing.
TEST_F(BlockParserTest, Replacement) {
  struct Case {
    const char* replace_this;
    const char* replace_by;
    std::string fields;
    std::string expected;
  } cases[] = {
      {"OLD", "NEW", ":20:OLD\r\n:21:OLD\r\n", ":20:NEW\r\n:21:NEW\r\n"},
      {"\\r\\n:21:X", "", ":20:A\r\n:21:X\r\n", ":20:A\r\n"},
      {"", "X", ":20:A\r\n", ":20:A\r\n"},
      // A field replacement runs to the next field ...
      {"TAG:20:", ":20:NEW\\r\\n", ":20:OLD\r\n:21:X\r\n", ":20:NEW\r\n:21:X\r\n"},
      // ... or to the end marker after the last field ...
      {"TAG:70:", ":70:NEW\\r\\n", ":20:A\r\n:70:OLD\r\nMORE\r\n", ":20:A\r\n:70:NEW\r\n"},
      // ... where the end point is the last tag-like text of the first line
      // after the field that holds one (the pattern is greedy).
      {"TAG:20:", ":20:NEW\\r\\n", ":20:X\r\n:21:Y:23B:Z\r\n", ":20:NEW\r\n:23B:Z\r\n"},
      // A missing field, an end point before the field, a short "TAG" text.
      {"TAG:99:", "X", ":20:A\r\n", ":20:A\r\n"},
      {"TAG:20:", "X", ":21:A\r\n:20:B\r\n:21:C\r\n", ":21:A\r\n:20:B\r\n:21:C\r\n"},
      {"TAG:2", "X", ":20:A\r\n", ":20:A\r\n"},
  };
  // Each case runs on a single 103 message, and only its text block is compared.
  for (const Case& c : cases) {
    SplitOptions options;
    options.replace = true;
    options.replace_this = c.replace_this;
    options.replace_by = c.replace_by;
    ASSERT_EQ(Split(Basic() + Input("103") + Text(c.fields), options), 0) << c.replace_this;
    ASSERT_EQ(list_.count(), 1);
    EXPECT_EQ(*list_.first()->textBlock, Text(c.expected)) << c.replace_this << " in " << c.fields;
  }
}

// Replacement reaches all five blocks, including a trailer that arrives after the message was
// complete.
TEST_F(BlockParserTest, ReplacementReachesEveryBlockAndLateTrailers) {
  SplitOptions options;
  options.replace = true;
  options.replace_this = "BANK";
  options.replace_by = "BNK";
  const std::string file = Basic() + Input("103") + "{3:{108:BANK}}" + Text(":20:BANK\r\n") + "\r\n" +
                           Trailer("BANK") + "\r\n" + Message("103");
  ASSERT_EQ(Split(file, options), 0);
  ASSERT_EQ(list_.count(), 2);
  const SwiftRawMessage& m = *list_.first();
  EXPECT_EQ(*m.basicHeaderBlock, "{1:F01BNKBEBBAXXX1234567890}");
  EXPECT_EQ(*m.applicationHeaderBlock, "{2:I103BNKDEFFXXXXN}");
  EXPECT_EQ(*m.userHeaderBlock, "{3:{108:BNK}}");
  EXPECT_EQ(*m.textBlock, Text(":20:BNK\r\n"));
  EXPECT_EQ(*m.trailerBlock, Trailer("BNK"));  // read after the message was complete
  EXPECT_EQ(m.messageType, "103");
  EXPECT_EQ(m.ltIdentifier, "BANKBEBBAXXX");  // taken before the replacement

  // A piece keeps its raw bytes.
  ASSERT_EQ(Split(Basic() + Input("103") + "{4:\r\n:20:BANK", options), -1);
  // The piece alone returns -1, and its text still reads "BANK": pieces are kept as read.
  EXPECT_EQ(Pieces(list_), "0:" + Basic() + Input("103") + "{4:\r\n:20:BANK");
}

TEST_F(BlockParserTest, WrapperRemoval) {
  const std::string inner = ":16R:GENL\r\n:20C::SEME//X\r\n:16S:GENL\r\n";
  // A 598 whose :12: names 535 and whose :77E: holds the inner fields; with wrapper removal on by
  // default, the message becomes a 535 with those fields as its text block and a rewritten block
  // 2.
  const std::string wrapped =
      Basic() + Input("598") + Text(":20:WRAPREF\r\n:12:535\r\n:77E:\r\n" + inner + "-\r\n");
  SplitOptions options;
  ASSERT_EQ(Split(wrapped, options), 0);
  ASSERT_EQ(list_.count(), 1);
  EXPECT_EQ(list_.first()->messageType, "535");
  EXPECT_EQ(*list_.first()->applicationHeaderBlock, Input("535"));
  EXPECT_EQ(*list_.first()->textBlock, "{4:\r\n" + inner + "-}");

  options.type_filter = {"535"};  // the filter sees the inner type
  ASSERT_EQ(Split(wrapped, options), 0);
  EXPECT_EQ(Render(list_), "0:535:124");

  options.type_filter.clear();
  // With removal off the wrapper stays a 598 and its text block is untouched.
  options.remove_wrapper = false;
  ASSERT_EQ(Split(wrapped, options), 0);
  EXPECT_EQ(list_.first()->messageType, "598");
  EXPECT_EQ(*list_.first()->textBlock, Text(":20:WRAPREF\r\n:12:535\r\n:77E:\r\n" + inner + "-\r\n"));

  // Not a wrapper type: nothing happens.
  options.remove_wrapper = true;
  // A 599 with the same fields is left as it is.
  ASSERT_EQ(Split(Basic() + Input("599") + Text(":20:A\r\n:12:535\r\n:77E:\r\n"), options), 0);
  EXPECT_EQ(list_.first()->messageType, "599");
}

// Every cut of a sample: the messages before the cut are whole, the cut one
// is a broken piece once its "{1:" is read, its trailer a piece of its own
// once its "{5:" is read.
TEST_F(BlockParserTest, EveryCutOfAFile) {
  // Each part carries the type and header blocks the expected records are built from.
  struct Part {
    std::string text;
    std::string type;
    std::vector<std::string> headers;  // blocks before the text block, in order
  };
  const Part parts[] = {
      {Message("515"), "515", {Basic(), Input("515")}},
      {Basic() + Output("103") + "{3:{113:SEPA}{108:R}}" + Text(":20:X\r\n:79:{A}\r\n"),
       "103",
       {Basic(), Output("103"), "{3:{113:SEPA}{108:R}}"}},
  };
  // Layout: each part, a line end, then a trailer; starts and trailers keep where each message and
  // each trailer begins.
  const std::string gap = "\r\n";
  std::string file;
  std::vector<std::size_t> starts, trailers;
  for (const Part& part : parts) {
    starts.push_back(file.size());
    file += part.text + gap;
    trailers.push_back(file.size());
    file += Trailer();
  }
  // Pieces cut at the end of input lose trailing line ends, so the expected raw text is trimmed
  // the same way.
  auto trimmed = [](std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
  };
  // For every prefix of the file, the expected rendering, pieces and result are derived from the
  // rules and compared with a real split.
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    std::string listed, pieces;
    bool complete = false;
    int number = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      const Part& part = parts[i];
      const std::size_t start = starts[i];
      // A part adds nothing until all three bytes of its "{1:" lie inside the prefix.
      if (cut < start + 3) break;  // "{1:" not read yet
      auto add = [&](const std::string& record) {
        listed += (listed.empty() ? "" : " ") + std::to_string(number++) + ":" + record;
      };
      const std::size_t text_at = start + part.text.find("{4:");
      // The cut falls inside the message, so it becomes a piece: header blocks count only once
      // whole, the type needs block 2, and the reason depends on whether "{4:" was read.
      if (cut < start + part.text.size()) {
        std::string blocks;
        std::size_t at = start;
        for (std::size_t b = 0; b < part.headers.size(); ++b) {
          // Each header is searched from the end of the previous one; headers[b][1] is its block
          // digit, e.g. at cut = start+29 blocks is "1".
          at = file.find(part.headers[b], at) + part.headers[b].size();
          if (cut >= at) blocks += part.headers[b][1];
        }
        const std::string type = blocks.find('2') != std::string::npos ? part.type : "";
        add(type + ":" + blocks + (cut >= text_at + 3 ? "!text block not closed" : "!text block missing"));
        pieces += (pieces.empty() ? "" : "|") + std::to_string(start) + ":" +
                  trimmed(file.substr(start, cut - start));
        break;
      }
      // The message is whole; what follows depends on how far its trailer was read.
      complete = true;
      const std::size_t trailer = trailers[i];
      // With the whole trailer read, the record lists block 5 and the walk moves on to the next
      // part.
      if (cut >= trailer + Trailer().size()) {
        add(part.type + ":" + (part.headers.size() == 3 ? "12345" : "1245"));
      } else {
        add(part.type + ":" + (part.headers.size() == 3 ? "1234" : "124"));
        // Once "{5:" is read but not closed, the trailer is a piece of its own; it ends the prefix
        // with no line end to trim.
        if (cut >= trailer + 3) {
          add(":!trailer not closed");
          pieces += (pieces.empty() ? "" : "|") + std::to_string(trailer) + ":" +
                    file.substr(trailer, cut - trailer);
        }
        break;
      }
    }
    // The result is 0 once any message is whole, or for the empty prefix; a prefix such as "{" or
    // a lone piece gives -1.
    const int result = complete || cut == 0 ? 0 : -1;
    EXPECT_EQ(Split(file.substr(0, cut)), result) << cut;
    EXPECT_EQ(Render(list_), listed) << cut;
    EXPECT_EQ(Pieces(list_), pieces) << cut;
  }
  // The final prefix is the whole file, so both messages end up listed with their trailers.
  EXPECT_EQ(Render(list_), "0:515:1245 1:103:12345");
}

TEST_F(BlockParserTest, PartsArgumentListAndFileErrors) {
  const std::string folder = testenv::MakeFolder("errors");
  testenv::WriteFile(folder + "/two.fin", Message("515") + Message("940"));
  BlockParser parser;
  // With a type filter of {"940"} in the argument-list form, only the second message is listed.
  EXPECT_EQ(parser.ReadSwiftFile(folder + "/two.fin", list_, {"940"}, false, "", "", 0, true), 0);
  EXPECT_EQ(Render(list_), "0:940:124");

  testenv::WriteFile(folder + "/junk.fin", "no messages");
  // A file without messages returns -1 and shows the same dialog as text input does.
  EXPECT_EQ(parser.ReadSwiftFile(folder + "/junk.fin", list_, SplitOptions()), -1);
  EXPECT_EQ(Shown(), std::vector<std::string>{kNoValid});

  try {
    // A missing file throws SException with module "BlockParser" rather than returning a code.
    parser.ReadSwiftFile(folder + "/missing.fin", list_, SplitOptions());
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Can't open SWIFT file " + folder + "/missing.fin");
    EXPECT_EQ(e.Module(), "BlockParser");
  }
  // The list was emptied before the open failed, so no records from the earlier read remain.
  EXPECT_EQ(list_.count(), 0);  // cleared first
  try {
    // A directory reaches reading before it fails, and the thrown message carries the system error
    // text.
    parser.ReadSwiftFile(folder, list_, SplitOptions());
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Error while parsing SWIFT file: Is a directory");
  }
}

}  // namespace
