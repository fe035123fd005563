// The hand-over of final records while the input is read: BlockSplitter's
// FinalCount/TakeFinal and MessageFileReader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "blocks/BlockParser.h"
#include "blocks/BlockSplitter.h"
#include "blocks/MessageFileReader.h"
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
using Status = BlockSplitter::Status;

// Everything of a record but its number.
std::string Fingerprint(const SwiftRawMessage& m) {
  // Leaves out the record number, because records handed over in pieces are numbered again from 0
  // and would otherwise never match the single-pass list.
  std::string out = m.messageType + '|' + m.ltIdentifier + '|' + m.correspondentAddress + '|' + m.inputDate +
                    '|' + std::to_string(m.startOffset) + '|' + std::to_string(m.textEndOffset) + '|' +
                    std::to_string(m.trailerEndOffset) + '|' + std::to_string(m.length) + '|';
  for (const auto* block :
       {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock, &m.textBlock, &m.trailerBlock}) {
    // Each block member tests false when the block was not found. "<absent>" keeps that case apart
    // from a found but empty block.
    out += *block ? std::string(**block) : std::string("<absent>");
    out += '|';
  }
  // Broken records also add their reason, the piece's offset and text, and whether the piece was
  // cut short.
  if (m.broken) {
    out += "broken|" + m.brokenReason + '|' + std::to_string(m.pieceOffset) + '|' + std::string(m.pieceText) +
           (m.pieceTruncated ? "|truncated" : "");
  }
  return out;
}

std::vector<std::string> Fingerprints(const SwiftRawMessageList& list) {
  std::vector<std::string> out;
  for (const SwiftRawMessage& m : list) out.push_back(Fingerprint(m));
  return out;
}

// One Feed of the whole input; the list read directly.
std::vector<std::string> SplitAtOnce(const std::string& input, const SplitOptions& options, Status* status) {
  SwiftRawMessageList list;
  BlockSplitter splitter(list, options);
  // A single Feed followed by Finish: every record lands in the list without any hand-over.
  splitter.Feed(input.data(), input.size());
  *status = splitter.Finish();
  return Fingerprints(list);
}

// Feeds pieces of `piece` bytes and hands over after every `take_every`
// pieces; checks that each hand-over holds FinalCount records numbered from 0.
std::vector<std::string> SplitInPieces(const std::string& input, const SplitOptions& options,
                                       std::size_t piece, std::size_t take_every, Status* status) {
  // The splitter writes into working, while hand-overs move final records into out.
  SwiftRawMessageList working;
  SwiftRawMessageList out;
  BlockSplitter splitter(working, options);
  std::vector<std::string> records;
  // The count read just before TakeFinal must equal what arrives in out. Numbers start at 0 in
  // each hand-over.
  auto take = [&] {
    const std::size_t final_count = splitter.FinalCount();
    splitter.TakeFinal(out);
    EXPECT_EQ(static_cast<std::size_t>(out.count()), final_count);
    int number = 0;
    for (const SwiftRawMessage& m : out) {
      EXPECT_EQ(m.number, number++);
      records.push_back(Fingerprint(m));
    }
  };
  std::size_t fed = 0;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    // The last piece may be shorter, hence the min. Feeding stops once the status leaves kGoOn,
    // but Finish is still called.
    if (splitter.Feed(input.data() + at, std::min(piece, input.size() - at)) != Status::kGoOn) break;
    if (++fed % take_every == 0) take();
  }
  *status = splitter.Finish();
  // A last hand-over after Finish collects the records that stayed in hand until the end.
  take();
  return records;
}

std::string KitchenSink() {
  // Mixes well-formed messages with junk, stray and nested braces, unclosed trailers, missing text
  // blocks and out-of-order blocks, so the split runs through many broken-record paths. The list
  // it yields is spelled out below.
  return "junk{\r\n" + Text(":20:H\r\n") + "\r\n" + Message("515") + "\r\n" + Trailer() + Basic() +
         Input("540") + "{4:\r\n:20:A}\r\n" + Basic() + Output("598") +
         Text(":20:W\r\n:12:535\r\n:77E:\r\n:16R:GENL\r\n-\r\n") + "{5:{CHK:X}{SYS:Y}}" + Basic() +
         "{3:{{}}}" + Message("103") + "{5:{CHK:1" + Message("535") + "{4:\r\n" + Basic() + Input("103") +
         "{3:{108:" + Message("940") + "\r\n{\r\n" + Message("515") + "{1:F01X" + Message("103") + Trailer() +
         "{2:" + Message("515") + "\r\n{5:{CHK:";
}

TEST(BlockSplitterHandOver, PiecesAndHandOversGiveTheSameRecords) {
  const std::string input = KitchenSink();
  // Variant 0 keeps the default options; the others switch on one option each.
  std::vector<SplitOptions> variants(6);
  variants[1].replace = true;
  variants[1].replace_this = "TAG:16R:";
  variants[1].replace_by = ":16R:LINK\\r\\n";
  variants[2].type_filter = {"515", "103"};
  variants[3].max_messages = 3;
  variants[4].remove_wrapper = false;
  variants[5].replace = true;
  variants[5].replace_this = "CHK";
  variants[5].replace_by = "KHC";
  for (std::size_t v = 0; v < variants.size(); ++v) {
    Status whole_status = Status::kGoOn;
    const std::vector<std::string> whole = SplitAtOnce(input, variants[v], &whole_status);
    // At least five records, so the comparisons below cover more than a trivial list.
    ASSERT_GE(whole.size(), 5u) << v;
    // One-byte pieces cut every tag and brace apart, while 1000-byte pieces hold several messages
    // each.
    for (std::size_t piece : {1, 2, 3, 5, 7, 16, 64, 1000}) {
      for (std::size_t take_every : {1, 2, 5}) {
        Status status = Status::kGoOn;
        // For every piece size and hand-over rate, both the records and the final status must
        // match the single-Feed run.
        EXPECT_EQ(SplitInPieces(input, variants[v], piece, take_every, &status), whole)
            << "variant " << v << ", pieces of " << piece << ", hand-over every " << take_every;
        EXPECT_EQ(status, whole_status) << v << " " << piece;
      }
    }
  }
  // What the kitchen sink holds, once.
  SwiftRawMessageList list;
  BlockSplitter splitter(list, SplitOptions());
  splitter.Feed(input.data(), input.size());
  EXPECT_EQ(splitter.Finish(), Status::kGoOn);
  // Fifteen records, numbered 0 to 14. The text after each '!' is the reason a record is broken.
  EXPECT_EQ(Render(list),
            "0::!block without basic header 1:515:1245 2:540:12!stray closing brace 3:535:1245 "
            "4::1!nested braces 5:103:124 6::!trailer not closed 7:535:124!blocks out of order "
            "8:103:12!text block missing 9:940:124 10:515:124 11::!text block missing "
            "12:103:1245!blocks out of order 13:515:124 14::!trailer not closed");
}

// The last complete message stays in hand until the next "{1:": a trailer
// that comes after a hand-over still reaches it, and texts handed over stay
// valid while the splitter goes on.
TEST(BlockSplitterHandOver, TrailerAfterAHandOverAttempt) {
  SwiftRawMessageList working;
  SwiftRawMessageList out;
  SwiftRawMessageList kept;
  BlockSplitter splitter(working, SplitOptions());
  auto feed = [&](const std::string& bytes) { return splitter.Feed(bytes.data(), bytes.size()); };

  // Message A follows two junk bytes. It is complete, yet not final: the last message stays in
  // hand until a following "{1:" appears.
  ASSERT_EQ(feed("xx" + Message("515", "A")), Status::kGoOn);
  EXPECT_EQ(splitter.FinalCount(), 0u);
  splitter.TakeFinal(out);
  EXPECT_EQ(out.count(), 0);
  feed("\r\n{5:{CH");
  splitter.TakeFinal(out);  // the trailer is half read
  EXPECT_EQ(out.count(), 0);
  // "{1" alone is not enough to start the next message, so A is still not final.
  feed("K:AB}}\r\n{1");
  EXPECT_EQ(splitter.FinalCount(), 0u);
  const std::string next = Message("535", "B");
  // The next message's first two bytes, "{1", were already fed above; this piece completes "{1:",
  // which makes A final.
  feed(next.substr(2, 20));
  EXPECT_EQ(splitter.FinalCount(), 1u);
  splitter.TakeFinal(kept);
  ASSERT_EQ(Render(kept), "0:515:1245");
  const SwiftRawMessage& first = *kept.first();
  EXPECT_EQ(*first.trailerBlock, "{5:{CHK:AB}}");
  EXPECT_EQ(first.startOffset, 3);
  // Traced: 2 junk bytes, message A, the "\r\n" and the 12 bytes of "{5:{CHK:AB}}", so the
  // trailer's end offset counts every byte up to and including the trailer.
  EXPECT_EQ(first.trailerEndOffset, static_cast<std::int64_t>(2 + Message("515", "A").size() + 2 + 12));

  feed(next.substr(22));  // the rest of block 2 and the text block
  splitter.TakeFinal(out);
  EXPECT_EQ(out.count(), 0);
  // A user header after B's text block puts the blocks out of order. B is broken, but it only
  // becomes final at Finish.
  feed("{3:");  // now out of order
  EXPECT_EQ(splitter.FinalCount(), 0u);
  EXPECT_EQ(splitter.Finish(), Status::kGoOn);
  EXPECT_EQ(splitter.FinalCount(), 1u);
  splitter.TakeFinal(out);
  EXPECT_EQ(Render(out), "0:535:124!blocks out of order");
  EXPECT_EQ(*out.first()->textBlock, Text(":20:B\r\n"));
  // The broken piece's text runs from B's start through the "{3:" that broke it.
  EXPECT_EQ(out.first()->pieceText, next + "{3:");
  // A record taken earlier into kept still reads its text after the splitter has gone on.
  EXPECT_EQ(*first.textBlock, Text(":20:A\r\n"));  // still valid
  splitter.TakeFinal(out);
  // A second TakeFinal with nothing left gives an empty list.
  EXPECT_EQ(out.count(), 0);
}

class MessageFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A RecordingPresenter built with msgbox::kIdOk replaces the message presenter for each test,
    // and TearDown restores the one this call returned.
    previous_ = SetMessagePresenter(std::make_unique<RecordingPresenter>(msgbox::kIdOk, false));
  }
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  std::unique_ptr<MessagePresenter> previous_;
};

TEST_F(MessageFileReaderTest, HandsOverFinalRecordsUntilTheEnd) {
  const std::string folder = testenv::MakeFolder("reader");
  const std::string path = folder + "/three.fin";
  // A message whose text block is never closed, placed between complete ones.
  const std::string cut = Basic() + Input("540") + "{4:\r\n:20:X";
  const std::string file = Message("515") + Message("535") + cut + Message("940") + "\r\n";
  testenv::WriteFile(path, file);

  MessageFileReader reader{SplitOptions()};
  reader.Open(path);
  SwiftRawMessageList out;
  // One read holds the whole file; the last message waits for the end.
  EXPECT_TRUE(reader.Next(out, 1));
  EXPECT_EQ(Render(out), "0:515:124 1:535:124 2:540:12!text block not closed");
  EXPECT_EQ(reader.BytesRead(), static_cast<std::int64_t>(file.size()));
  // At the end of the input, Next returns false together with the held-back record.
  EXPECT_FALSE(reader.Next(out, 1));
  EXPECT_EQ(Render(out), "0:940:124");
  EXPECT_EQ(reader.status(), Status::kGoOn);
  // Further calls after the end give an empty list.
  EXPECT_FALSE(reader.Next(out, 1));
  EXPECT_EQ(out.count(), 0);

  // A reader starts over with each input.
  reader.OpenText(cut);
  // OpenText resets the reader. Its only record is broken, and the status becomes kNoValidMessage.
  EXPECT_FALSE(reader.Next(out, 1));
  EXPECT_EQ(Render(out), "0:540:12!text block not closed");
  EXPECT_EQ(reader.status(), Status::kNoValidMessage);
  reader.OpenText(" \r\n");
  EXPECT_FALSE(reader.Next(out, 1));
  EXPECT_EQ(out.count(), 0);
  // Blank input gives no records, but the status stays kGoOn.
  EXPECT_EQ(reader.status(), Status::kGoOn);

  SplitOptions two;
  two.max_messages = 2;
  MessageFileReader limited(two);
  limited.OpenText(file);
  // The limit of two stops reading even though 100 records were asked for, and the status tells
  // why.
  EXPECT_FALSE(limited.Next(out, 100));
  EXPECT_EQ(Render(out), "0:515:124 1:535:124");
  EXPECT_EQ(limited.status(), Status::kLimitReached);
}

// A large input comes in runs of about one read each; together they are the
// records of a whole read.
TEST_F(MessageFileReaderTest, LargeInputInRuns) {
  std::string input;
  int messages = 0;
  while (input.size() < 5 * MessageFileReader::kReadSize) {
    // Every seventh message is a 103, and each message carries its number, so no two fingerprints
    // are the same.
    input += Message(messages % 7 == 0 ? "103" : "515", "R" + std::to_string(messages)) + "\r\n";
    // Every 500th message is followed by a basic header and an unclosed user header, which adds
    // broken records.
    if (messages % 500 == 0) input += Basic() + "{3:{{";
    ++messages;
  }
  SwiftRawMessageList all;
  // The reference list comes from parsing the whole input in one call, which returns 0.
  ASSERT_EQ(BlockParser().ReadSwiftText(input, all, SplitOptions()), 0);
  const std::vector<std::string> expected = Fingerprints(all);
  ASSERT_GT(expected.size(), 10000u);

  for (int wanted : {1, 3000}) {
    MessageFileReader reader{SplitOptions()};
    reader.OpenText(input);
    SwiftRawMessageList out;
    std::vector<std::string> got;
    std::size_t runs = 0;
    std::size_t largest = 0;
    bool more = true;
    while (more) {
      more = reader.Next(out, wanted);
      if (more) {
        // Whenever more follows, Next has filled at least the wanted count.
        EXPECT_GE(out.count(), wanted);
      }
      largest = std::max(largest, static_cast<std::size_t>(out.count()));
      for (const std::string& f : Fingerprints(out)) got.push_back(f);
      ++runs;
    }
    EXPECT_EQ(got, expected) << wanted;
    EXPECT_EQ(reader.BytesRead(), static_cast<std::int64_t>(input.size()));
    if (wanted == 1) {
      // Nothing piles up: each run holds about one read's records.
      EXPECT_GE(runs, 6u);
      // With a wanted count of 1, no run may hold a quarter or more of all records.
      EXPECT_LT(largest, expected.size() / 4);
    }
  }
}

TEST_F(MessageFileReaderTest, FileThatGrowsOrShrinksWhileRead) {
  const std::string folder = testenv::MakeFolder("growing");
  std::string first;
  while (first.size() < 2 * MessageFileReader::kReadSize) first += Message("515");
  const auto count = static_cast<int>(first.size() / Message("515").size());
  for (bool grow : {true, false}) {
    const std::string path = folder + (grow ? "/grows.fin" : "/shrinks.fin");
    testenv::WriteFile(path, first);
    MessageFileReader reader{SplitOptions()};
    reader.Open(path);
    SwiftRawMessageList out;
    ASSERT_TRUE(reader.Next(out, 1));
    int total = out.count();
    if (grow) {
      // Appended after the first read; the reader still finds the added 940 as the last record.
      std::ofstream(path, std::ios::app | std::ios::binary) << Message("940");
    } else {
      // The file is cut back to exactly one read's length, so reading stops at the new end.
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MessageFileReader::kReadSize)), 0);
    }
    bool more = true;
    std::string last_type;
    while (more) {
      more = reader.Next(out, 1);
      total += out.count();
      if (out.count() > 0) last_type = out.last()->messageType;
    }
    if (grow) {
      EXPECT_EQ(total, count + 1);
      EXPECT_EQ(last_type, "940");
    } else {
      // One read's worth: whole messages and the one cut at its end.
      EXPECT_EQ(total, static_cast<int>(MessageFileReader::kReadSize / Message("515").size()) + 1);
      EXPECT_EQ(reader.BytesRead(), static_cast<std::int64_t>(MessageFileReader::kReadSize));
    }
  }
}

TEST_F(MessageFileReaderTest, OpenAndReadErrors) {
  const std::string folder = testenv::MakeFolder("reader_errors");
  MessageFileReader reader{SplitOptions()};
  SwiftRawMessageList out;
  try {
    // Opening a missing file throws at once, with the path in the message.
    reader.Open(folder + "/missing.fin");
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Can't open SWIFT file " + folder + "/missing.fin");
  }
  // After a failed Open, Next gives false rather than throwing.
  EXPECT_FALSE(reader.Next(out, 1));
  // Opening a folder succeeds; the system's error text only comes out on the first read.
  reader.Open(folder);
  try {
    reader.Next(out, 1);
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Error while parsing SWIFT file: Is a directory");
  }
  // After the read error, the reader gives false and an empty list.
  EXPECT_FALSE(reader.Next(out, 1));
  EXPECT_EQ(out.count(), 0);
  // Next before any Open.
  MessageFileReader unopened{SplitOptions()};
  EXPECT_FALSE(unopened.Next(out, 1));
}

}  // namespace
