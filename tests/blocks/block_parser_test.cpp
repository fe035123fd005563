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
using samples::Render;
using samples::Text;
using samples::Trailer;

const std::string kNoValid = "Found no valid SWIFT message.\nFile does not look like a SWIFT file.";

class BlockParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingPresenter>(msgbox::kIdOk, false);
    shown_ = recorder.get();
    previous_ = SetMessagePresenter(std::move(recorder));
  }
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  int Split(const std::string& bytes, const SplitOptions& options = SplitOptions()) {
    return BlockParser().ReadSwiftText(bytes, list_, options);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& call : shown_->calls) texts.push_back(call.text);
    return texts;
  }

  SwiftRawMessageList list_;
  RecordingPresenter* shown_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
};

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
      {"text without messages", "Dear customer,\r\nno message here: 1 2 3 4 5 -\r\n", 0, ""},
      {"only braces", "{{{{}}}}{}}{-}{{", 0, ""},
      {"user header before any basic header", "{3:{108:X}}" + m1, -1, ""},
      {"text block before any basic header", Text(":20:X\r\n") + m1, -1, ""},
      {"blocks 1, 2 and 4", m1, 0, "0:515:124"},
      {"blocks 1 and 4", Basic() + Text(":20:X\r\n"), 0, "0::14"},
      {"all five blocks", Basic() + Input("103") + "{3:{108:REF}}" + Text(":20:X\r\n") + Trailer(), 0,
       "0:103:12345"},
      {"junk between messages", "junk\r\n" + m1 + "\r\n-- page 2 --\r\n" + m2 + "\r\nend", 0,
       "0:515:124 1:535:124"},
      {"\"}\" in a text block without \"-\" drops that message",
       Basic() + Input("540") + "{4:\r\n:20:A}B\r\n-}" + m2, 0, "0:535:124"},
      {"nested \"{\" in a text block ends recognition", m1 + Basic() + Input("540") + "{4:\r\n{{X\r\n-}" + m2,
       0, "0:515:124"},
      {"nested \"{\" in a user header ends recognition", m1 + Basic() + "{3:{{}}}" + m2, 0, "0:515:124"},
      {"file ends inside a text block", m1 + Basic() + Input("540") + "{4:\r\n:20:X", 0, "0:515:124"},
      {"file ends inside a trailer", m1 + m2 + "{5:{CHK:12", 0, "0:515:124"},
      {"file ends right after \"-}\"", m1, 0, "0:515:124"},
      {"file ends right after the trailer", m1 + Trailer(), 0, "0:515:1245"},
      {"trailer after line breaks", m1 + "\r\n\r\n" + Trailer() + "\r\n" + m2, 0, "0:515:1245 1:535:124"},
      {"LF line ends", "{1:F01BANKBEBBAXXX1234567890}{2:I515BANKDEFFXXXXN}{4:\n:20:X\n-}\n", 0, "0:515:124"},
      {"CR line ends", "{1:F01BANKBEBBAXXX1234567890}{2:I515BANKDEFFXXXXN}{4:\r:20:X\r-}\r", 0, "0:515:124"},
      {"binary bytes and NULs", std::string("\0\xff{\x01}\0", 6) + m1 + std::string("\0\x80", 2), 0,
       "0:515:124"},
  };
  for (const Case& c : cases) {
    shown_->calls.clear();
    EXPECT_EQ(Split(c.input), c.result) << c.name;
    EXPECT_EQ(Render(list_), c.listed) << c.name;
    EXPECT_EQ(Shown(), c.result == 0 ? std::vector<std::string>{} : std::vector<std::string>{kNoValid})
        << c.name;
  }
}

TEST_F(BlockParserTest, KeepsBlockTextsOffsetsAndHeaderFields) {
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
  EXPECT_EQ(in.inputDate, "");
  EXPECT_EQ(in.startOffset, 3);  // just after the "{" at offset 2
  const auto text_end = static_cast<std::int64_t>(input.find("-}") + 2);
  EXPECT_EQ(in.textEndOffset, text_end);
  const auto trailer_end = static_cast<std::int64_t>(input.find("}}", text_end) + 2);
  EXPECT_EQ(in.trailerEndOffset, trailer_end);
  EXPECT_EQ(in.length, trailer_end - 3);

  const SwiftRawMessage& out = *in.next;
  EXPECT_EQ(out.number, 1);
  EXPECT_EQ(out.messageType, "940");
  EXPECT_EQ(out.correspondentAddress, "BANKBEBBAXXX");  // the sender inside the MIR
  EXPECT_EQ(out.inputDate, "010103");
  EXPECT_FALSE(out.userHeaderBlock);
  EXPECT_FALSE(out.trailerBlock);
  EXPECT_EQ(out.startOffset, static_cast<std::int64_t>(trailer_end + 1));
  EXPECT_EQ(out.length, static_cast<std::int64_t>(input.size()) - out.startOffset);
  EXPECT_EQ(out.next, nullptr);
  EXPECT_EQ(list_.last(), &out);
}

// A "{" after a block followed by a character that opens no block closes
// nothing; such text must not overwrite the message's blocks.
TEST_F(BlockParserTest, BraceThatOpensNoBlockStoresNothing) {
  ASSERT_EQ(Split(Message("515") + "{5X" + Trailer()), 0);
  ASSERT_EQ(list_.count(), 1);
  EXPECT_EQ(*list_.first()->textBlock, Text(":20:REF\r\n"));
  EXPECT_EQ(*list_.first()->trailerBlock, Trailer());

  ASSERT_EQ(Split(Basic() + Input("515") + "{}{3}" + Text(":20:X\r\n")), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_EQ(*list_.first()->applicationHeaderBlock, Input("515"));

  ASSERT_EQ(Split(Basic() + "{x" + Input("515") + Text(":20:X\r\n")), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_EQ(*list_.first()->basicHeaderBlock, Basic());
}

// A header-less block after a complete message belongs to that message.
TEST_F(BlockParserTest, HeaderlessBlockAfterACompleteMessageReplacesItsBlock) {
  ASSERT_EQ(Split(Message("515", "OLD") + "\r\n" + Text(":20:NEW\r\n")), 0);
  ASSERT_EQ(list_.count(), 1);
  EXPECT_EQ(*list_.first()->textBlock, Text(":20:NEW\r\n"));
  // After "-}", a "{" followed by a character that opens no numbered block
  // goes on as a text block too (the machine's rows for that state).
  ASSERT_EQ(Split(Message("515", "OLD") + "{}}"), 0);
  EXPECT_EQ(*list_.first()->textBlock, "{}}");
}

TEST_F(BlockParserTest, BlockBufferHoldsFortyThousandAndOneCharacters) {
  auto with_text_block_of = [](std::size_t size) {
    const std::string frame = "{4:\r\n:20:X\r\n:79:\r\n-}";
    std::string fields = ":20:X\r\n:79:" + std::string(size - frame.size(), 'A') + "\r\n";
    return Basic() + Input("199") + Text(fields);
  };
  ASSERT_EQ(Split(with_text_block_of(40001)), 0);
  ASSERT_EQ(list_.count(), 1);
  EXPECT_EQ(list_.first()->textBlock->size(), 40001u);

  EXPECT_EQ(Split(Message("515") + with_text_block_of(40002)), -1);
  EXPECT_EQ(Render(list_), "0:515:124");  // what was read stays in the list
  EXPECT_EQ(Shown(), std::vector<std::string>{kNoValid});

  // The dead state still collects: "{4:\r\n{{" and 39,994 more fill the buffer.
  const std::string dead = Message("515") + Basic() + Input("540") + "{4:\r\n{{";
  EXPECT_EQ(Split(dead + std::string(39994, 'x')), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_EQ(Split(dead + std::string(39995, 'x')), -1);

  // Text outside messages is skipped, however long.
  EXPECT_EQ(Split("{" + std::string(100000, 'x') + Message("515")), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
}

TEST_F(BlockParserTest, MessageLimitAndTypeFilter) {
  std::string file;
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
  none.type_filter = {"51"};  // exact match only
  EXPECT_EQ(Split(file, none), 0);
  EXPECT_EQ(Render(list_), "");
}

// The trailer of a filtered message goes with it (no "no valid message"); the
// last message at the limit keeps a trailer that follows after a line break.
TEST_F(BlockParserTest, TrailersOfFilteredAndLastMessages) {
  const std::string file = Message("535") + "\r\n" + Trailer("AAA") + "\r\n" + Message("515") + "\r\n" +
                           Trailer("BBB") + "\r\n" + Message("515");
  SplitOptions options;
  options.type_filter = {"515"};
  options.max_messages = 1;
  EXPECT_EQ(Split(file, options), 0);
  ASSERT_EQ(Render(list_), "0:515:1245");
  EXPECT_EQ(*list_.first()->trailerBlock, Trailer("BBB"));
  EXPECT_TRUE(shown_->calls.empty());
}

TEST_F(BlockParserTest, DroppedMessagesGiveTheirMemoryBack) {
  std::string file;
  const std::string filler = Message("535", std::string(100, 'F'));
  while (file.size() < 3 * BlockArena::kChunkSize) file += filler;
  file += Message("515");
  SplitOptions options;
  options.type_filter = {"515"};
  EXPECT_EQ(Split(file, options), 0);
  EXPECT_EQ(Render(list_), "0:515:124");
  EXPECT_LE(list_.MemoryUsed(), BlockArena::kChunkSize + std::size_t{2} * 1024 * 1024);
}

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
}

TEST_F(BlockParserTest, WrapperRemoval) {
  const std::string inner = ":16R:GENL\r\n:20C::SEME//X\r\n:16S:GENL\r\n";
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
  options.remove_wrapper = false;
  ASSERT_EQ(Split(wrapped, options), 0);
  EXPECT_EQ(list_.first()->messageType, "598");
  EXPECT_EQ(*list_.first()->textBlock, Text(":20:WRAPREF\r\n:12:535\r\n:77E:\r\n" + inner + "-\r\n"));

  // Not a wrapper type: nothing happens.
  options.remove_wrapper = true;
  ASSERT_EQ(Split(Basic() + Input("599") + Text(":20:A\r\n:12:535\r\n:77E:\r\n"), options), 0);
  EXPECT_EQ(list_.first()->messageType, "599");
}

// Feeding the same bytes in pieces of any size, or from a file, gives the
// same list as one piece.
TEST_F(BlockParserTest, PiecesAndFilesGiveTheSameResult) {
  const std::string file = "junk{" + Message("515") + "\r\n" + Trailer() + Basic() + Input("540") +
                           "{4:\r\n:20:A}\r\n" + Basic() + Output("598") +
                           Text(":20:W\r\n:12:535\r\n:77E:\r\n:16R:GENL\r\n-\r\n") + "{5:{CHK:X}{SYS:Y}}";
  SplitOptions options;
  options.replace = true;
  options.replace_this = "TAG:16R:";
  options.replace_by = ":16R:LINK\\r\\n";
  ASSERT_EQ(Split(file, options), 0);
  const std::string expected = Render(list_);
  ASSERT_EQ(expected, "0:515:1245 1:535:1245");
  std::vector<std::string> texts;
  for (const SwiftRawMessage& m : list_)
    texts.push_back(std::string(*m.textBlock) + std::string(*m.trailerBlock));

  for (std::size_t piece : {1, 2, 3, 7, 16, 17, 64}) {
    SwiftRawMessageList pieces;
    BlockSplitter splitter(pieces, options);
    for (std::size_t at = 0; at < file.size(); at += piece) {
      ASSERT_EQ(splitter.Feed(file.data() + at, std::min(piece, file.size() - at)),
                BlockSplitter::Status::kGoOn);
    }
    ASSERT_EQ(splitter.Finish(), BlockSplitter::Status::kGoOn);
    EXPECT_EQ(Render(pieces), expected) << piece;
    std::vector<std::string> piece_texts;
    for (const SwiftRawMessage& m : pieces) {
      piece_texts.push_back(std::string(*m.textBlock) + std::string(*m.trailerBlock));
    }
    EXPECT_EQ(piece_texts, texts) << piece;
  }

  const std::string path = testenv::MakeFolder("pieces") + "/file.fin";
  testenv::WriteFile(path, file);
  SwiftRawMessageList from_file;
  ASSERT_EQ(BlockParser().ReadSwiftFile(path, from_file, options), 0);
  EXPECT_EQ(Render(from_file), expected);
  EXPECT_EQ(from_file.last()->length, list_.last()->length);
}

TEST_F(BlockParserTest, EveryCutOfAFileIsReadWithoutFault) {
  const std::string file = Message("515") + "\r\n" + Trailer() + Basic() + Output("103") +
                           "{3:{113:SEPA}{108:R}}" + Text(":20:X\r\n:79:{A}\r\n") + Trailer();
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    const int result = Split(file.substr(0, cut));
    EXPECT_EQ(result, 0) << cut;
    EXPECT_LE(list_.count(), 2) << cut;
  }
  EXPECT_EQ(Render(list_), "0:515:1245 1:103:12345");
}

TEST_F(BlockParserTest, PartsArgumentListAndFileErrors) {
  const std::string folder = testenv::MakeFolder("errors");
  testenv::WriteFile(folder + "/two.fin", Message("515") + Message("940"));
  BlockParser parser;
  EXPECT_EQ(parser.ReadSwiftFile(folder + "/two.fin", list_, {"940"}, false, "", "", 0, true), 0);
  EXPECT_EQ(Render(list_), "0:940:124");

  try {
    parser.ReadSwiftFile(folder + "/missing.fin", list_, SplitOptions());
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Can't open SWIFT file " + folder + "/missing.fin");
    EXPECT_EQ(e.Module(), "BlockParser");
  }
  EXPECT_EQ(list_.count(), 0);  // cleared first
  try {
    parser.ReadSwiftFile(folder, list_, SplitOptions());
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Error while parsing SWIFT file: Is a directory");
  }
}

}  // namespace
