/*
 * Checks how whole export files are written: the file name derived from an input path, the frame
 * of XML declaration and root element around the concatenated message texts, and the replacement
 * of an existing file. The error tests use FailingSink, passed as an optional last argument, to
 * make a chosen write or the final step fail. In each case the old file must stay untouched and no
 * stray file may remain. The expected contents are always built from GetSwiftMessageXml, so these
 * tests check the framing, order and file handling, not the text of one message. XmlExportWriter
 * is driven directly in the last test to check its Add, Finish and failure states.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/AppLog.h"
#include "base/SException.h"
#include "common/TestEnv.h"
#include "xml/FailingSink.h"
#include "xml/XmlExportFile.h"
#include "xml/XmlFixtures.h"

using namespace xmlfixtures;
using xmlexport::GetSwiftMessageXml;
using xmlexport::WriteXmlExport;
using xmlexport::WriteXmlExportFile;
using xmlexport::XmlExportWriter;

namespace {

// Every export file is this declaration and root tag, then the message texts one after another,
// then kTail; an empty export is kHead + kTail alone.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<XMLSwiftExport>\n";
const std::string kTail = "</XMLSwiftExport>\n";

// Gives the set of entry names in the folder, so a test can prove that no temporary or partial
// file was left beside the target.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A message of about 40 KB, so that a hundred of them need several pieces
// to reach the disk.
SwiftParsedMessage BulkyMessage(int number) {
  // Twenty fields of a 2000-byte narrative give 20 × 2000 = 40,000 bytes of attribute text before
  // any markup is added.
  static const std::string narrative(2000, 'n');
  SwiftParsedMessage m = InputMessage(number);
  // AddItem returns the index of the new sequence, which AddChild takes as the parent of each
  // field.
  const std::uint32_t seq = m.AddItem(Sequence("16R", "GENL", "General Information"));
  for (int i = 0; i < 20; ++i) {
    // Each field has two lines: the first holds the narrative with data type 0 and "123,45" with
    // type 1, the second a single "x".
    m.AddChild(
        seq, Field("70E", "ADTX", "Additional Text", {{{narrative.c_str(), 0}, {"123,45", 1}}, {{"x", 0}}}));
  }
  return m;
}

// Numbers start at 1, so each message carries its own Num and a message out of order changes the
// text.
std::vector<SwiftParsedMessage> BulkyMessages(int count) {
  std::vector<SwiftParsedMessage> messages;
  for (int i = 1; i <= count; ++i) messages.push_back(BulkyMessage(i));
  return messages;
}

// The reference text a correct export of these messages must match byte for byte.
std::string Expected(const std::vector<SwiftParsedMessage>& messages) {
  std::string text = kHead;
  for (const SwiftParsedMessage& m : messages) text += GetSwiftMessageXml(m);
  return text + kTail;
}

// XmlExportFileName keeps what follows the last '/' or '\\' or a drive colon. It replaces only the
// part after the last dot, and a dot at the start of the name does not count, so ".a.b" becomes
// ".a.xml". The directory is joined with '/' even when it already ends in one.
TEST(XmlExportFile, FileNameOfAnAutomaticConversion) {
  struct Case {
    const char* input;
    const char* directory;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\in\\pay.fin", "/out", "xml", "/out/pay.xml"},
      {"/in/pay.fin", "/out", "xml", "/out/pay.xml"},
      {"/in\\sub/pay.fin", "/out", "xml", "/out/pay.xml"},  // the last separator of either kind
      {"C:\\in/sub\\pay.fin", "/out", "xml", "/out/pay.xml"},
      {"C:pay.fin", "/out", "xml", "/out/pay.xml"},
      {"pay.fin", "/out", "xml", "/out/pay.xml"},
      {"pay", "/out", "xml", "/out/pay.xml"},
      {"/in.d/pay", "/out", "xml", "/out/pay.xml"},
      {".fin", "/out", "xml", "/out/.fin.xml"},
      {"/in/.fin", "/out", "xml", "/out/.fin.xml"},
      {"a.b.c", "/out", "xml", "/out/a.b.xml"},
      {".a.b", "/out", "xml", "/out/.a.xml"},
      {"pay.fin", "/out", "", "/out/pay."},
      {"pay.fin", "/out/", "txt", "/out//pay.txt"},
      {"pay.fin", "out", "xml", "out/pay.xml"},
  };
  // Streaming the input into the failure names the case that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(xmlexport::XmlExportFileName(c.input, c.directory, c.extension), c.expected) << c.input;
  }
}

TEST(XmlExportFile, ExportWithoutImportsHoldsOnlyTheFrame) {
  const std::string path = testenv::MakeFolder("out") + "/empty.xml";
  // With an empty span of imports, only the frame may be written.
  WriteXmlExport(std::span<const SwiftImport>{}, path);
  EXPECT_EQ(testenv::ReadFile(path), kHead + kTail);
}

TEST(XmlExportFile, ImportsFollowEachOtherInOrder) {
  SwiftImport first;
  // The types are changed so that the three message texts differ; the second import's message also
  // has Num 1, so only the order of the texts shows which import came first.
  first.messages = {InputMessage(1), InputMessage(2)};
  first.messages[1].messageType = "MT535";
  SwiftImport second;
  second.messages = {InputMessage(1)};
  second.messages[0].messageType = "MT940";
  const std::string expected = kHead + GetSwiftMessageXml(first.messages[0]) +
                               GetSwiftMessageXml(first.messages[1]) + GetSwiftMessageXml(second.messages[0]) +
                               kTail;
  const std::string folder = testenv::MakeFolder("out");

  const std::vector<SwiftImport> imports = {first, second};
  WriteXmlExport(imports, folder + "/byValue.xml");
  EXPECT_EQ(testenv::ReadFile(folder + "/byValue.xml"), expected);

  // The pointer overload skips the null entry and must give the same text as the overload that
  // takes values.
  const std::vector<const SwiftImport*> pointers = {&first, nullptr, &second};
  WriteXmlExport(pointers, folder + "/byPointer.xml");
  EXPECT_EQ(testenv::ReadFile(folder + "/byPointer.xml"), expected);
}

TEST(XmlExportFile, ConversionWritesTheNamedFileAndReplacesAnOldOne) {
  const std::string folder = testenv::MakeFolder("out");
  // An existing file under the target name must be replaced, leaving pay.xml as the only entry.
  testenv::WriteFile(folder + "/pay.xml", "old content that is longer than nothing");
  // The mask is fixed so that the mode check below does not depend on the runner's mask; it is
  // restored before any assertion can end the test.
  const mode_t oldMask = ::umask(022);
  const std::vector<SwiftParsedMessage> messages = BulkyMessages(3);
  const std::string written = WriteXmlExportFile(messages, "C:\\in\\pay.fin", folder, "xml");
  ::umask(oldMask);

  EXPECT_EQ(written, folder + "/pay.xml");
  EXPECT_EQ(testenv::ReadFile(written), Expected(messages));
  struct stat info {};
  ASSERT_EQ(::stat(written.c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits; under umask 022 the file must be 0644.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"pay.xml"});
}

// These are the bytes XML 1.0 accepts as they stand. Bytes from 0x80 up also pass, since they are
// Latin-1 characters in an ISO-8859-1 document.
bool IsXmlChar(unsigned char byte) { return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r'; }

// What a reader of the file makes of a UTF-8 text from it: the control
// pictures U+2400-U+241F back into the bytes 0x00-0x1F, other characters of
// U+0000-U+00FF into their Latin-1 byte; anything else, and a control
// character that XML cannot hold, shows as "?".
std::string ReadBack(const char* utf8) {
  std::string bytes;
  // A two-byte UTF-8 sequence folds into one byte; for example, C3 A4 gives (0x03 << 6) | 0x24 =
  // 0xE4. The test p[1] != 0 stops the loop from reading past the terminator.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
    if (*p < 0x80 && IsXmlChar(*p)) {
      bytes += static_cast<char>(*p++);
    } else if ((*p & 0xE0) == 0xC0 && p[1] != 0) {
      bytes += static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (p[0] == 0xE2 && p[1] == 0x90 && p[2] >= 0x80 && p[2] <= 0x9F) {
      bytes += static_cast<char>(p[2] - 0x80);
      p += 3;
    } else {
      bytes += '?';
      ++p;
    }
  }
  return bytes;
}

// XML 1.0 admits none of 0x00-0x1F but tab, line feed and carriage return,
// not even as references, and readers turn those three into blanks in
// attribute values: every one of them must still come back from the file.
TEST(XmlExportFile, ControlBytesKeepTheFileWellFormedAndReadBack) {
  // All 32 bytes 0x00-0x1F are split into parts 12, 4 and 6 long, the lengths of the LT address,
  // session number and sequence number. Every basic header field therefore gets its own run of
  // control bytes.
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) controls += static_cast<char>(byte);
  const std::string lt = controls.substr(0, 12);
  const std::string session = controls.substr(12, 4);
  const std::string sequence = controls.substr(16, 6);
  SwiftParsedMessage m = InputMessage();
  // The Latin-1 byte 0xE4 after the control bytes checks that bytes above 0x7F still pass
  // unchanged next to them.
  m.description = controls + "\xE4";
  // The header strings hold embedded NUL bytes, which survive only because every part is a
  // std::string; MRF holds only CR LF.
  m.SetBlockTexts("{1:F01" + lt + session + sequence + "}", kInputApplicationHeader,
                  "{3:{108:" + controls + "}}", "", "{5:{CHK:" + controls + "}{MRF:\r\n}}");
  FieldDraft field = Field("70E", "ADTX", "", {});
  field.shortDescription = controls;
  // The x and y around the control bytes show that none at either end is trimmed or lost.
  field.lines.emplace_back().attributes.emplace_back().value = "x" + controls + "y";
  m.AddItem(field);
  const std::vector<SwiftParsedMessage> messages = {m};
  const std::string written = WriteXmlExportFile(messages, "in.fin", testenv::MakeFolder("out"), "xml");

  const std::string text = testenv::ReadFile(written);
  // No byte the reader would refuse may appear literally; control bytes may appear only as
  // references.
  EXPECT_TRUE(
      std::all_of(text.begin(), text.end(), [](char c) { return IsXmlChar(static_cast<unsigned char>(c)); }));
  pugi::xml_document doc;
  // load_file reads the file as stored on disk, so the encoding comes from the file's own
  // declaration.
  const pugi::xml_parse_result result = doc.load_file(written.c_str());
  ASSERT_TRUE(result) << result.description() << " at " << result.offset;
  const pugi::xml_node message = doc.child("XMLSwiftExport").child("SwiftMessage");
  EXPECT_EQ(ReadBack(message.attribute("Description").value()), controls + "\xE4");
  const pugi::xml_node basic = message.child("BasicHeaderBlock");
  EXPECT_EQ(ReadBack(basic.child_value("LTAddress")), lt);
  EXPECT_EQ(ReadBack(basic.child_value("SessionNumber")), session);
  EXPECT_EQ(ReadBack(basic.child_value("SequenceNumber")), sequence);
  EXPECT_EQ(ReadBack(message.child("UserHeaderBlock").child_value("MessageUserReference")), controls);
  EXPECT_EQ(ReadBack(message.child("TrailerBlock").child_value("CHK-Trailer")), controls);
  // A literal CR LF would come back as one LF under XML line-end handling; both bytes must survive
  // here.
  EXPECT_EQ(ReadBack(message.child("TrailerBlock").child_value("MRF-Trailer")), "\r\n");
  // The added field is the last item of the text block, whatever items InputMessage already holds.
  const pugi::xml_node added = message.child("TextBlock").last_child();
  EXPECT_EQ(ReadBack(added.attribute("ShortDesc").value()), controls);
  EXPECT_EQ(ReadBack(added.child("Line").child("Attribute").attribute("Value").value()),
            "x" + controls + "y");
}

TEST(XmlExportFile, UnopenableTargetRaisesAndCreatesNothing) {
  const std::string folder = testenv::MakeFolder("out");
  testenv::WriteFile(folder + "/plain", "a file, not a folder");
  // One directory does not exist and one is a plain file; both must fail at open with the same
  // generic message.
  for (const std::string& directory : {folder + "/missing", folder + "/plain"}) {
    try {
      WriteXmlExportFile(BulkyMessages(1), "pay.fin", directory, "xml");
      ADD_FAILURE() << "no exception for " << directory;
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), "Cannot open xml file for writing.");
    }
    // The log entry, unlike the exception text, names the full target path.
    EXPECT_NE(testenv::ReadFile(AppLog::Instance().FileName()).find("Cannot open xml file " + directory + "/pay.xml"),
              std::string::npos);
  }
  // Neither failed attempt may create anything, so only the plain file remains.
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"plain"});
}

// Every write of a multi-piece export fails once in turn: each failure is
// raised with the file's name, the old file stays as it was and no temporary
// file is left; the run without a failure writes the whole file.
TEST(XmlExportFile, FailedWriteNeverLeavesAHalfFile) {
  const std::string folder = testenv::MakeFolder("out");
  const std::string path = folder + "/export.xml";
  testenv::WriteFile(path, "OLD");
  SwiftImport import;
  import.messages = BulkyMessages(120);
  const std::vector<SwiftImport> imports = {import};

  // failAt is the number of the write the sink fails. The loop raises it until a run finishes,
  // which happens only once the export needs fewer writes than failAt.
  int failAt = 1;
  for (;; ++failAt) {
    FailingSink sink(failAt);
    try {
      WriteXmlExport(imports, path, &sink);
      EXPECT_LT(sink.writes, failAt);
      break;
    } catch (const SException& e) {
      // The error names the target and the system's text for a full disk.
      EXPECT_EQ(e.Message(), "Cannot write xml file " + path + " (No space left on device).");
    }
    EXPECT_EQ(testenv::ReadFile(path), "OLD") << "failing write " << failAt;
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"export.xml"}) << "failing write " << failAt;
  }
  // With 120 messages of about 40 KB, the export is near 4.8 MB. Finishing first at failAt 4 or
  // later means at least three writes were needed.
  EXPECT_GE(failAt, 4) << "the export should reach the disk in several pieces";
  EXPECT_EQ(testenv::ReadFile(path), Expected(import.messages));
}

TEST(XmlExportFile, FailedCommitOrRenameKeepsTheOldFile) {
  const std::string folder = testenv::MakeFolder("out");
  testenv::WriteFile(folder + "/export.xml", "OLD");
  // The writes go through here, and the final step fails with an I/O error; the old file must
  // still survive.
  FailingSink sink(0, true);
  try {
    WriteXmlExport(std::span<const SwiftImport>{}, folder + "/export.xml", &sink);
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot write xml file " + folder + "/export.xml (Input/output error).");
  }
  EXPECT_EQ(testenv::ReadFile(folder + "/export.xml"), "OLD");

  // A folder in the way of the name is refused before anything is written.
  testenv::MakeFolder("out/taken.xml");
  try {
    WriteXmlExport(std::span<const SwiftImport>{}, folder + "/taken.xml");
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot open xml file for writing.");
  }
  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"export.xml", "taken.xml"}));
}

TEST(XmlExportFile, WriterFedInChunksAndItsMisuse) {
  const std::string folder = testenv::MakeFolder("out");
  const std::vector<SwiftParsedMessage> messages = BulkyMessages(4);
  {
    XmlExportWriter writer(folder + "/chunks.xml");
    // Add takes a span of messages or a single message; the parts must join into the same text as
    // one call.
    writer.Add(std::span(messages).first(3));
    writer.Add(messages[3]);
    // The target only appears at Finish; until then the text lives elsewhere.
    EXPECT_FALSE(std::filesystem::exists(folder + "/chunks.xml")) << "visible before it is complete";
    writer.Finish();
    // After Finish, the writer refuses both further Add calls and a second Finish.
    EXPECT_THROW(writer.Add(messages[0]), SException);
    EXPECT_THROW(writer.Finish(), SException);
  }
  EXPECT_EQ(testenv::ReadFile(folder + "/chunks.xml"), Expected(messages));

  {
    // A writer destroyed without Finish leaves no file, temporary or final.
    XmlExportWriter abandoned(folder + "/abandoned.xml");
    abandoned.Add(messages);
  }
  {
    FailingSink sink(1);
    XmlExportWriter failed(folder + "/failed.xml", &sink);
    // The first write fails, yet Add does not throw; the failure comes out at Finish, and
    // afterwards every call is refused.
    failed.Add(messages);
    EXPECT_THROW(failed.Finish(), SException);
    EXPECT_THROW(failed.Add(messages[0]), SException);
    EXPECT_THROW(failed.Finish(), SException);
  }
  // Only the finished export remains: neither the abandoned nor the failed writer leaves a file.
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"chunks.xml"});
}

}  // namespace
